#include "engine/data/registry.h"
#include "engine/physics/physics.h"

namespace sb {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.RegisterEnum<ForceMode>({{"Force", ForceMode::Force},
                                    {"Acceleration", ForceMode::Acceleration},
                                    {"Impulse", ForceMode::Impulse},
                                    {"VelocityChange", ForceMode::VelocityChange}});
  registry.RegisterEnum<QueryTriggerInteraction>({{"UseGlobal", QueryTriggerInteraction::UseGlobal},
                                                  {"Ignore", QueryTriggerInteraction::Ignore},
                                                  {"Collide", QueryTriggerInteraction::Collide}});
  registry.Add<Rigidbody>("Rigidbody").OnePerObject();
  registry.Add<Collider>("Collider");
  registry.Add<BoxCollider, Collider>("BoxCollider");
  registry.Add<SphereCollider, Collider>("SphereCollider");
  registry.Add<CapsuleCollider, Collider>("CapsuleCollider");
  registry.Add<MeshCollider, Collider>("MeshCollider");
  registry.Add<CharacterJoint>("CharacterJoint").Needs<Rigidbody>();
}

}  // namespace sb
