#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/transform.h"
#include "engine/data/read_context.h"
#include "engine/data/registry.h"
#include "engine/physics/physics.h"

namespace sb {

namespace {
std::string FormatNumber(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}
}  // namespace

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.RegisterEnum<ForceMode>({{"Force", ForceMode::Force},
                                    {"Acceleration", ForceMode::Acceleration},
                                    {"Impulse", ForceMode::Impulse},
                                    {"VelocityChange", ForceMode::VelocityChange}});
  registry.RegisterEnum<QueryTriggerInteraction>({{"UseGlobal", QueryTriggerInteraction::UseGlobal},
                                                  {"Ignore", QueryTriggerInteraction::Ignore},
                                                  {"Collide", QueryTriggerInteraction::Collide}});
  registry.Add<Rigidbody>("Rigidbody").OnePerObject();
  // Bullet's shapes and the navigation bake take a collider's scale as its
  // size: a side scaled to 0 or below (a mirrored platform) turns the shape
  // inside out, and the ground it makes cannot be walked.
  registry.Add<Collider>("Collider").CheckWhole([](Collider& c, ReadContext& ctx) {
    const Vec3 s = c.GetTransform().LossyScale();
    if (s.x > 0 && s.y > 0 && s.z > 0 && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z)) return true;
    return ctx.FailMessage("a collider needs a scale above 0 on every axis; its object's scale comes to (" +
                           FormatNumber(s.x) + ", " + FormatNumber(s.y) + ", " + FormatNumber(s.z) + ")");
  });
  registry.Add<BoxCollider, Collider>("BoxCollider");
  registry.Add<SphereCollider, Collider>("SphereCollider");
  registry.Add<CapsuleCollider, Collider>("CapsuleCollider");
  registry.Add<MeshCollider, Collider>("MeshCollider");
  registry.Add<CharacterJoint>("CharacterJoint").Needs<Rigidbody>();
}

}  // namespace sb
