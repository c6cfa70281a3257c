#pragma once
// Rigidbody: makes its object, and the colliders on it and below it, one
// simulated body of the scene's PhysicsWorld.
//
// Dynamic bodies are moved by the simulation and write their transform
// after each fixed step; writing the transform of a dynamic body teleports
// it (its velocity is kept). Kinematic bodies follow their transform and
// push dynamic bodies out of their way. The body's origin is its object's
// origin; its mass is spread over the bounds of its colliders.
//
// Setters work whether or not the body is in the world (disabled); forces
// added while it is not simulated are dropped. A body switched off keeps
// its Bullet body in the world, parked: out of the simulation, without
// pairs or queries; switched on again it starts at rest where its
// transform stands.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"


namespace sb {

namespace detail {
struct RigidbodyBullet;
}

class PhysicsWorld;
class Collider;
template <class T>
class TypeBuilder;

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  static void Reflect(TypeBuilder<Rigidbody>& t);

  float Mass() const { return _mass; }
  void SetMass(float kg);
  bool IsKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  // Linear and angular damping per second (0 = none).
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  // Keeps the body upright: no rotation from contacts or torques.
  bool FreezeRotation() const { return _freezeRotation; }
  void SetFreezeRotation(bool freeze);

  // Units/s and radians/s in world space. Kinematic bodies report the
  // velocity of their last move and ignore the setters.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  // The body's own pose (its object's origin), which may differ from the
  // transform between a teleport and the next step. Setting it moves the
  // transform too.
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Torque about the body's own axes.
  void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A push away from centre of `power` at the centre, falling off linearly
  // to nothing at `radius` (measured to the body's position). The direction
  // is taken from a centre lowered by upwardsModifier, which lifts the push.
  void AddExplosionForce(float power, Vec3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // In its scene's simulation (enabled on an active object).
  bool IsSimulated() const;
  bool IsSleeping() const;
  void WakeUp();

  const std::vector<Collider*>& SolidColliders() const { return _colliders; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class CharacterJoint;

  void ApplyMassAndFlags();
  Vec3 Inertia() const;
  // This object's pose, read back from the Bullet body.
  void OriginPose(Vec3& p, Quat& q) const;

  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  bool _isKinematic = false;
  bool _useGravity = true;
  bool _freezeRotation = false;

  PhysicsWorld* _world = nullptr;
  std::unique_ptr<detail::RigidbodyBullet> _bullet;
  std::vector<Collider*> _colliders;  // compound child order
  // Where the Bullet body sits in this object's frame. The object's origin,
  // except for a kinematic body colliding with its only collider's shape
  // directly: then the body sits at that collider's pose.
  Vec3 _shapeOffsetPosition{0};
  Quat _shapeOffsetRotation{1, 0, 0, 0};
  int _slot = -1;
  uint32_t _seenVersion = 0;
  bool _parked = false;  // in the world, switched off
};

}  // namespace sb
