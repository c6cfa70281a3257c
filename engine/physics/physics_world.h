#pragma once
// PhysicsWorld: the scene's Bullet dynamics world (gravity -9.81 on y, one
// step per 0.02 s fixed step). Reached with scene.GetSystem<PhysicsWorld>().
//
// Each fixed step, after every OnFixedUpdate:
//   1. static colliders and kinematic bodies take the pose of their
//      transforms; a moved dynamic body is teleported;
//   2. the simulation steps;
//   3. dynamic bodies write their transforms;
//   4. the touching pairs are compared with the previous step's and the
//      contact callbacks run: OnTriggerEnter/Exit when one of the two is a
//      trigger, OnCollisionEnter/Exit otherwise, on every enabled component
//      of both colliders' objects (and of their bodies' objects when those
//      differ). A pair needs a body on at least one side (kinematic counts)
//      and layers that collide (Layers); colliders of one body never pair.
//
// Queries see the current transforms (moved objects are synchronised before
// the query). They filter by layer mask (the collider's own object's layer)
// and the trigger rule, report the collider itself (a collider on a child
// object reports the child) and never allocate once their output vectors
// have grown. Hit pointers stay valid until the frame's deferred destroys.

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/physics/physics_types.h"


namespace sb {

namespace detail {
struct BulletWorld;
}

class Scene;
class Collider;
class Rigidbody;
class CharacterJoint;

class PhysicsWorld : public System {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void Run(Phase phase, float dt) override;
  int Order() const override { return -100; }

  Vec3 Gravity() const;
  void SetGravity(Vec3 g);

  // The closest collider along the ray from origin in direction (need not be
  // unit), up to maxDistance units. False, with hit left empty, if none.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::All(), QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Every collider the box (half extents, orientation) touches while swept
  // from center along direction for maxDistance units, one hit each.
  // Colliders overlapping the box at its start come first (distance 0, zero
  // point, normal opposite the sweep), then the others by distance; equal
  // distances in the order the colliders came into the world. Clears out
  // first; returns the number of hits.
  int BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction, Quat orientation, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction triggers, std::vector<RaycastHit>& out);

  // Every collider touching the sphere (the box), in the order the colliders
  // came into the world. Clears out first.
  int OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggerInteraction triggers,
                    std::vector<Collider*>& out);
  int OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, LayerMask mask, QueryTriggerInteraction triggers,
                 std::vector<Collider*>& out);

  // Brings Bullet's poses up to the transforms now (queries do it themselves).
  void SyncTransforms();
  // The same for what a query of these layers can meet: the bodies and
  // colliders of other layers that moved stay waiting for the next wider
  // sync (at the latest the step's). A sight ray that cannot hit the crowd
  // does not bring the whole crowd up to date.
  void SyncTransforms(LayerMask layers);

  // Pairs touching after the last step, and fixed steps run so far.
  size_t TouchingPairCount() const;
  uint64_t StepCount() const { return _steps; }

  // For components of this module. Register brings a parked component back
  // when it can; Park switches one off but keeps its Bullet objects in the
  // world; Unregister takes it out for good.
  void Register(Collider& c);
  void Park(Collider& c);
  void Unregister(Collider& c);
  void Refresh(Collider& c);
  void Register(Rigidbody& rb);
  void Park(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void Register(CharacterJoint& j);
  void Unregister(CharacterJoint& j);
  void Refresh(CharacterJoint& j);
  // The simulation, for the engine's physics components (engine/physics/detail/bullet_types.h).
  detail::BulletWorld& Bullet();
  Scene& GetScene() const { return *_scene; }

  struct Impl;

 private:
  friend class Rigidbody;
  void Step(float dt);
  // Chooses what the body collides with (its compound, or its only
  // collider's shape) and places its Bullet body to match. Called whenever
  // its children or its kinematic flag change.
  void PickBodyShape(Rigidbody& rb);
  // A body whose kind changed finds its pairs afresh.
  void RefindPairs(Rigidbody& rb);
  // Drops the object's pairs, then lets the pair filter judge afresh
  // everything its bounds overlap now (the broadphase itself only looks
  // again when the bounds move).
  // The body's compound lost or gained a child.
  void BodyChildrenChanged(Rigidbody& rb);
  void Unpark(Collider& c);
  void Unpark(Rigidbody& rb);
  void AdoptColliders(Rigidbody& rb);
  Scene* _scene;
  std::unique_ptr<Impl> _impl;
  uint64_t _steps = 0;
};

// Queries on the active scene of the current world, for game code.
class Physics {
 public:
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = PhysicsWorld::kInfinity,
                      LayerMask mask = LayerMask::All(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = PhysicsWorld::kInfinity,
                      LayerMask mask = LayerMask::All(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction, Quat orientation,
                                            float maxDistance = PhysicsWorld::kInfinity,
                                            LayerMask mask = LayerMask::All(),
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static PhysicsWorld& ActiveWorld();
};

}  // namespace sb
