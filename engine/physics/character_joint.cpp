/*
 * Turns the joint's settings into a Bullet cone-twist constraint and keeps the two in step.
 * Setters store a value and raise _dirty; PhysicsWorld::Step then calls Build on its registered
 * joints before stepping, which drops the old constraint and makes a new one. _builtA and _builtB
 * record the bodies the constraint points at, so that ForgetBody can drop it before one of them is
 * parked, removed or shifted.
 */
#include "engine/physics/detail/bullet_types.h"
#include "engine/physics/detail/rigidbody_bullet.h"
#include "engine/physics/character_joint.h"

#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"

namespace sb {

using detail::ToBt;

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
  if (_world) _world->Unregister(*this);
}

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& t) {
  t.Field("_connectedBody", &CharacterJoint::_connectedBody)
      .Field("_anchor", &CharacterJoint::_anchor)
      .Field("_connectedAnchor", &CharacterJoint::_connectedAnchor)
      .Field("_autoConfigureConnectedAnchor", &CharacterJoint::_autoConfigureConnectedAnchor)
      .Field("_axis", &CharacterJoint::_axis)
      .Field("_swingAxis", &CharacterJoint::_swingAxis)
      .Field("_lowTwistLimit", &CharacterJoint::_lowTwistLimit)
      .Field("_highTwistLimit", &CharacterJoint::_highTwistLimit)
      .Field("_swing1Limit", &CharacterJoint::_swing1Limit)
      .Field("_swing2Limit", &CharacterJoint::_swing2Limit)
      .Field("_enableCollision", &CharacterJoint::_enableCollision);
}

void CharacterJoint::OnEnable() {
  _world = &GetScene().GetSystem<PhysicsWorld>();
  _world->Register(*this);
}

void CharacterJoint::OnDisable() {
  // Unregister calls Detach, which needs _world to take the constraint out of Bullet, so the
  // pointer is cleared only afterwards.
  if (_world) _world->Unregister(*this);
  _world = nullptr;
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
  _connectedBody.Reset(body);
  _dirty = true;
}
void CharacterJoint::SetAnchor(Vec3 local) {
  _anchor = local;
  _dirty = true;
}
void CharacterJoint::SetConnectedAnchor(Vec3 local) {
  _connectedAnchor = local;
  _dirty = true;
}
void CharacterJoint::SetAutoConfigureConnectedAnchor(bool on) {
  _autoConfigureConnectedAnchor = on;
  _dirty = true;
}
void CharacterJoint::SetAxis(Vec3 axis) {
  _axis = axis;
  _dirty = true;
}
void CharacterJoint::SetSwingAxis(Vec3 axis) {
  _swingAxis = axis;
  _dirty = true;
}
// Accepts the limits in either order: (70, -20) is stored as low -20, high 70.
void CharacterJoint::SetTwistLimits(float low, float high) {
  _lowTwistLimit = std::min(low, high);
  _highTwistLimit = std::max(low, high);
  _dirty = true;
}
void CharacterJoint::SetSwingLimits(float s1, float s2) {
  _swing1Limit = std::abs(s1);
  _swing2Limit = std::abs(s2);
  _dirty = true;
}
void CharacterJoint::SetEnableCollision(bool on) {
  _enableCollision = on;
  _dirty = true;
}

void CharacterJoint::Detach() {
  if (!_constraint) return;
  // Bullet's world holds a plain pointer to the constraint, so it is taken out before the delete.
  if (_world) _world->Bullet().removeConstraint(_constraint);
  delete _constraint;
  _constraint = nullptr;
  _builtA = _builtB = nullptr;
}

void CharacterJoint::ForgetBody(const Rigidbody& body) {
  if (_constraint && (_builtA == &body || _builtB == &body)) {
    Detach();
    // Left dirty, so that Build makes the constraint again once both bodies are simulated.
    _dirty = true;
  }
}

void CharacterJoint::Build() {
  Rigidbody* connected = _connectedBody.Get();
  // Catches a reference that now yields another body, or none, without a setter having been
  // called.
  if (_constraint && connected != _builtB) _dirty = true;
  if (!_dirty) return;
  Detach();
  Rigidbody* own = GetComponent<Rigidbody>();
  if (!own) {
    Log::Error("CharacterJoint on '" + detail::ObjectPath(GetGameObject()) + "' needs a Rigidbody on its object");
    // Cleared so that the error is logged once, not on every step; the next change, or a body
    // joining the world, marks the joint dirty again.
    _dirty = false;
    return;
  }
  if (!own->IsSimulated() || (connected && !connected->IsSimulated())) return;  // waits for both bodies
  // Cleared only after the wait above, so a joint with a parked body tries again on each step.
  _dirty = false;

  // Twist about the frame's x axis; Bullet's twist span is symmetric, so the
  // frame is turned to the middle of the low..high range.
  Vec3 x = SafeNormalize(_axis);
  if (x == Vec3(0)) x = Vec3(1, 0, 0);
  // Takes out the part of the swing axis that lies along x: with x = (1,0,0), a swing axis of
  // (1,1,0) becomes (0,1,0).
  Vec3 y = SafeNormalize(_swingAxis - glm::dot(_swingAxis, x) * x);
  if (y == Vec3(0)) y = std::abs(x.y) < 0.9f ? SafeNormalize(glm::cross(Vec3(0, 0, 1), x)) : Vec3(1, 0, 0);
  Vec3 z = glm::cross(x, y);
  Quat basis = glm::quat_cast(Mat3(x, y, z));
  // The default limits -20 and 70 give a middle of 25 degrees; twistSpan below is then 45 to
  // either side.
  const float mid = 0.5f * (_lowTwistLimit + _highTwistLimit);
  basis = basis * glm::angleAxis(mid * kDeg2Rad, Vec3(1, 0, 0));

  // Frames are worked out in the bodies' object frames, then handed to Bullet
  // in its bodies' frames, which sit elsewhere when a body collides with an
  // offset collider directly.
  auto InBulletBody = [](const Rigidbody& body, const btTransform& frame) {
    // The Bullet body stands at the object's pose times the shape offset, so the offset is undone
    // here: with an offset of (0,1,0) and no rotation, a frame at the origin lands at (0,-1,0).
    // PickBodyShape calls ForgetBody when the offset changes, as these frames would then be stale.
    return ToBt(body._shapeOffsetPosition, body._shapeOffsetRotation).inverse() * frame;
  };
  const Transform& ta = own->GetTransform();
  // Body poses carry no scale, so the local anchor is scaled here.
  btTransform frameA = ToBt(_anchor * ta.LossyScale(), basis);
  const btTransform worldA = ToBt(own->Position(), own->Rotation());
  detail::JointConstraint* joint;
  if (connected) {
    const btTransform worldB = ToBt(connected->Position(), connected->Rotation());
    // The same world frame seen from the connected body, so the bodies start with no error between
    // them. A manual anchor replaces only the origin; the rotation still comes from the pose at
    // build time.
    btTransform frameB = worldB.inverse() * worldA * frameA;
    if (!_autoConfigureConnectedAnchor) frameB.setOrigin(ToBt(_connectedAnchor * connected->GetTransform().LossyScale()));
    joint = new detail::JointConstraint(*own->_bullet->body, *connected->_bullet->body, InBulletBody(*own, frameA),
                                      InBulletBody(*connected, frameB));
  } else {
    joint = new detail::JointConstraint(*own->_bullet->body, InBulletBody(*own, frameA));
  }
  // Limits read through Reflect skip the setters' ordering and sign handling, hence the clamps to
  // zero below.
  const float twistSpan = 0.5f * (_highTwistLimit - _lowTwistLimit);
  // Bullet's first swing span is about the frame's z axis, the second about y.
  joint->setLimit(std::max(_swing2Limit, 0.0f) * kDeg2Rad, std::max(_swing1Limit, 0.0f) * kDeg2Rad,
                  std::max(twistSpan, 0.0f) * kDeg2Rad);
  _constraint = joint;
  _builtA = own;
  _builtB = connected;
  _world->Bullet().addConstraint(joint, !_enableCollision);
  // A sleeping body would not respond to the new constraint until something else woke it.
  own->WakeUp();
  if (connected) connected->WakeUp();
}

}  // namespace sb
