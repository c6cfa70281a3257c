/*
 * Keeps a component's mass, drag and mode flags in step with a Bullet body and passes forces and
 * velocities on to it. The physics world registers the component on enable, parks it on disable
 * and unregisters it on destruction. Most setters store the value, then call ApplyMassAndFlags,
 * which pushes the whole set at once. Motion calls act on an unparked body and are dropped for a
 * kinematic one, while pose reads fall back to the transform when nothing is simulated.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/bullet_types.h"
#include "engine/physics/detail/rigidbody_bullet.h"
#include "engine/physics/physics_world.h"
#include "engine/services/log.h"
#include "engine/time/time.h"

namespace sb {

using detail::FromBt;
using detail::ToBt;

Rigidbody::Rigidbody() : _bullet(std::make_unique<detail::RigidbodyBullet>()) {}

// A parked body still exists in Bullet but counts as not simulated.
bool Rigidbody::IsSimulated() const { return _bullet->body != nullptr && !_parked; }

Rigidbody::~Rigidbody() {
  if (_world) _world->Unregister(*this);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("_mass", &Rigidbody::_mass)
      .Field("_drag", &Rigidbody::_drag)
      .Field("_angularDrag", &Rigidbody::_angularDrag)
      .Field("_isKinematic", &Rigidbody::_isKinematic)
      .Field("_useGravity", &Rigidbody::_useGravity)
      .Field("_freezeRotation", &Rigidbody::_freezeRotation)
      .Method("WakeUp", &Rigidbody::WakeUp);
  t.CustomRead([](Rigidbody& rb, const Json&, ReadContext& ctx) {
    // Written as a negated test so that NaN is refused along with zero and negative mass.
    if (!(rb._mass > 0)) return ctx.FailMessage("Rigidbody '_mass' must be above 0");
    if (rb._drag < 0 || rb._angularDrag < 0) return ctx.FailMessage("Rigidbody drag must not be negative");
    return true;
  });
}

void Rigidbody::OnEnable() { GetScene().GetSystem<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
  if (_world) _world->Park(*this);
}

void Rigidbody::SetMass(float kg) {
  if (!(kg > 0)) {
    Log::Error("Rigidbody on '" + detail::ObjectPath(GetGameObject()) + "': mass must be above 0");
    return;
  }
  _mass = kg;
  ApplyMassAndFlags();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  ApplyMassAndFlags();
}

void Rigidbody::SetUseGravity(bool use) {
  if (_useGravity == use) return;
  _useGravity = use;
  ApplyMassAndFlags();
}

void Rigidbody::SetDrag(float drag) {
  // Only the lower bound is applied here; ApplyMassAndFlags caps what Bullet receives, so a drag
  // of 3 stays stored as 3 but acts as 1.
  _drag = std::max(0.0f, drag);
  ApplyMassAndFlags();
}

void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = std::max(0.0f, drag);
  ApplyMassAndFlags();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  _freezeRotation = freeze;
  ApplyMassAndFlags();
}

// Takes the inertia from the compound's shapes, then raises each axis to at least that of a solid
// ball of radius 0.1 (0.4 * m * r * r). For a mass of 5 the floor is 0.4 * 5 * 0.01 = 0.02.
Vec3 Rigidbody::Inertia() const {
  btVector3 inertia(0, 0, 0);
  if (_bullet->compound && _bullet->compound->getNumChildShapes() > 0) _bullet->compound->calculateLocalInertia(_mass, inertia);
  // A body without solid colliders still turns: give it the inertia of a small ball.
  const float floor = 0.4f * _mass * 0.01f;
  return {std::max(inertia.x(), floor), std::max(inertia.y(), floor), std::max(inertia.z(), floor)};
}

// In place: taking the body out of Bullet and back in would give it a new
// broadphase proxy, which allocates. Bullet treats kinematic and dynamic
// bodies alike in its lists (neither is static), so only the pairs need a
// fresh look when the kind changes: the pair filter judges the two kinds
// differently.
void Rigidbody::ApplyMassAndFlags() {
  if (!_bullet->body || _parked) return;  // a parked body takes its settings when it comes back
  _world->PickBodyShape(*this);  // kinematic bodies may collide with an offset collider directly
  const int before = _bullet->body->getCollisionFlags();
  const int flags = before & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (_isKinematic) {
    // Zero mass makes Bullet set the static flag, so this must precede setCollisionFlags, which
    // writes back flags with that bit cleared.
    _bullet->body->setMassProps(0, btVector3(0, 0, 0));
    _bullet->body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    _bullet->body->setLinearVelocity(btVector3(0, 0, 0));
    _bullet->body->setAngularVelocity(btVector3(0, 0, 0));
    _bullet->body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    _bullet->body->setCollisionFlags(flags);
    _bullet->body->setMassProps(_mass, ToBt(Inertia()));
    // Forced because plain setActivationState cannot leave DISABLE_DEACTIVATION, which a formerly
    // kinematic body still carries.
    _bullet->body->forceActivationState(ACTIVE_TAG);
  }
  // The flag stops Bullet's world from giving the body its own gravity.
  _bullet->body->setFlags(_useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  // Bullet turns this acceleration into a force using the body's mass, so it has to follow
  // setMassProps.
  _bullet->body->setGravity(_useGravity && !_isKinematic ? _world->Bullet().getGravity() : btVector3(0, 0, 0));
  _bullet->body->setDamping(std::min(_drag, 1.0f), std::min(_angularDrag, 1.0f));
  _bullet->body->setAngularFactor(_freezeRotation ? 0.0f : 1.0f);
  // Recomputes the world-space tensor from the new local inertia; AddTorque reads it.
  _bullet->body->updateInertiaTensor();
  _bullet->body->activate(true);
  // The XOR leaves the kinematic bit set only if it changed, so a new mass or drag does not
  // trigger a pair search.
  if ((before ^ _bullet->body->getCollisionFlags()) & btCollisionObject::CF_KINEMATIC_OBJECT) _world->RefindPairs(*this);
}

Vec3 Rigidbody::Velocity() const {
  if (!IsSimulated()) return Vec3(0);
  // Bullet's velocity is that of its body's origin, which may sit away from ours.
  btVector3 v = _bullet->body->getLinearVelocity();
  if (_shapeOffsetPosition != Vec3(0)) {
    Vec3 origin;
    Quat q;
    OriginPose(origin, q);
    // Adds the spin's share, w x r. Spinning at (0, 1, 0) with our origin at (0, 0, 2) from
    // Bullet's adds (2, 0, 0).
    v += _bullet->body->getAngularVelocity().cross(ToBt(origin) - _bullet->body->getWorldTransform().getOrigin());
  }
  return FromBt(v);
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (!IsSimulated() || _isKinematic) return;
  _bullet->body->setLinearVelocity(ToBt(v));
  _bullet->body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const { return IsSimulated() ? FromBt(_bullet->body->getAngularVelocity()) : Vec3(0); }

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!IsSimulated() || _isKinematic) return;
  _bullet->body->setAngularVelocity(ToBt(w));
  _bullet->body->activate(true);
}

// Undoes the shape offset: Bullet's pose is ours times the offset. With no rotation, a body at (1,
// 2, 0) and an offset of (0, 2, 0) give (1, 0, 0). Needs an existing body, so callers check
// IsSimulated first.
void Rigidbody::OriginPose(Vec3& p, Quat& q) const {
  const btTransform pose =
      _bullet->body->getWorldTransform() * ToBt(_shapeOffsetPosition, _shapeOffsetRotation).inverse();
  p = FromBt(pose.getOrigin());
  q = FromBt(pose.getRotation());
}

Vec3 Rigidbody::Position() const {
  if (!IsSimulated()) return GetTransform().Position();
  Vec3 p;
  Quat q;
  OriginPose(p, q);
  return p;
}

Quat Rigidbody::Rotation() const {
  if (!IsSimulated()) return GetTransform().Rotation();
  Vec3 p;
  Quat q;
  OriginPose(p, q);
  return q;
}

// Moves the transform; the world carries the pose over to Bullet when it next synchronises.
void Rigidbody::SetPosition(Vec3 p) { GetTransform().SetPosition(p); }
void Rigidbody::SetRotation(Quat q) { GetTransform().SetRotation(q); }

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!IsSimulated() || _isKinematic) return;
  btVector3 f = ToBt(force);
  // For a value of 10 on a mass of 2, one 0.02 s step gains 0.1 with Force and 0.2 with
  // Acceleration, while Impulse adds 5 and VelocityChange 10 at once.
  switch (mode) {
    case ForceMode::Force: _bullet->body->applyCentralForce(f); break;
    case ForceMode::Acceleration: _bullet->body->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: _bullet->body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: _bullet->body->setLinearVelocity(_bullet->body->getLinearVelocity() + f); break;
  }
  _bullet->body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (!IsSimulated() || _isKinematic) return;
  btVector3 f = ToBt(force);
  // Bullet wants the arm relative to the centre of mass; a force whose line misses it also turns
  // the body.
  btVector3 rel = ToBt(worldPoint) - _bullet->body->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: _bullet->body->applyForce(f, rel); break;
    case ForceMode::Acceleration: _bullet->body->applyForce(f * _mass, rel); break;
    case ForceMode::Impulse: _bullet->body->applyImpulse(f, rel); break;
    // Scaling by mass cancels it for the linear part; the spin gained still depends on the
    // inertia.
    case ForceMode::VelocityChange: _bullet->body->applyImpulse(f * _mass, rel); break;
  }
  _bullet->body->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!IsSimulated() || _isKinematic) return;
  btVector3 t = ToBt(torque);
  // Modes that ignore mass scale by the world inertia tensor.
  btMatrix3x3 inertia = _bullet->body->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force: _bullet->body->applyTorque(t); break;
    case ForceMode::Acceleration: _bullet->body->applyTorque(inertia * t); break;
    case ForceMode::Impulse: _bullet->body->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      // Setting the velocity directly bypasses the angular factor, so it is applied by hand to
      // keep a frozen body from turning.
      _bullet->body->setAngularVelocity(_bullet->body->getAngularVelocity() + t * _bullet->body->getAngularFactor());
      break;
  }
  _bullet->body->activate(true);
}

// Turns the torque from the body's axes into world axes.
void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

// Strength falls linearly from the centre to zero at the radius: power 100, radius 10 and distance
// 4 give 60. A radius of zero or less means no limit and no falloff.
void Rigidbody::AddExplosionForce(float power, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  if (!IsSimulated() || _isKinematic) return;
  Vec3 p = Position();
  float distance = glm::length(p - centre);
  if (radius > 0 && distance > radius) return;
  // Lowering the source tilts the push upwards, while distance and falloff still use the real
  // centre.
  Vec3 from = centre - Vec3(0, upwardsModifier, 0);
  Vec3 dir = SafeNormalize(p - from);
  // A body exactly at the source has no direction, so it is pushed straight up.
  if (dir == Vec3(0)) dir = Vec3(0, 1, 0);
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  AddForce(dir * (power * falloff), mode);
}

// A parked or missing body reports false, not asleep.
bool Rigidbody::IsSleeping() const { return IsSimulated() && _bullet->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (IsSimulated()) _bullet->body->activate(true);
}

}  // namespace sb
