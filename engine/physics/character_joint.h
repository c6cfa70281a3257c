#pragma once
// CharacterJoint: a ball joint with twist and swing limits between the
// Rigidbody on its own object and ConnectedBody (or a fixed point in the
// world when that is empty). Used for ragdoll bones and for holding a
// grabbed body.
//
// Anchor is in the own object's local space; ConnectedAnchor in the
// connected body's. With AutoConfigureConnectedAnchor (the default) the
// connected anchor is computed so that the joint holds the two bodies as
// they stand when it is made. The joint is (re)built at the next fixed step
// after any change, and drops out while either body is not simulated.
// Angles in degrees; twist turns about Axis, swings about SwingAxis and
// the axis perpendicular to both.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace sb {

namespace detail {
struct JointConstraint;
}

class Rigidbody;
class PhysicsWorld;
template <class T>
class TypeBuilder;

class CharacterJoint : public Component {
 public:
  CharacterJoint();
  ~CharacterJoint() override;
  static void Reflect(TypeBuilder<CharacterJoint>& t);

  Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
  void SetConnectedBody(Rigidbody* body);
  Vec3 Anchor() const { return _anchor; }
  void SetAnchor(Vec3 local);
  Vec3 ConnectedAnchor() const { return _connectedAnchor; }
  void SetConnectedAnchor(Vec3 local);
  bool AutoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
  void SetAutoConfigureConnectedAnchor(bool on);
  void SetAxis(Vec3 axis);
  void SetSwingAxis(Vec3 axis);
  void SetTwistLimits(float lowDegrees, float highDegrees);
  void SetSwingLimits(float swing1Degrees, float swing2Degrees);
  // Whether the two bodies still collide with each other; off by default.
  void SetEnableCollision(bool on);

  // True while the joint acts on the simulation.
  bool IsActive() const { return _constraint != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void MarkDirty() { _dirty = true; }
  void Build();
  void Detach();
  void ForgetBody(const Rigidbody& body);

  Ref<Rigidbody> _connectedBody;
  Vec3 _anchor{0};
  Vec3 _connectedAnchor{0};
  bool _autoConfigureConnectedAnchor = true;
  Vec3 _axis{1, 0, 0};
  Vec3 _swingAxis{0, 1, 0};
  float _lowTwistLimit = -20;
  float _highTwistLimit = 70;
  float _swing1Limit = 40;
  float _swing2Limit = 40;
  bool _enableCollision = false;

  PhysicsWorld* _world = nullptr;
  detail::JointConstraint* _constraint = nullptr;
  Rigidbody* _builtA = nullptr;
  Rigidbody* _builtB = nullptr;
  bool _dirty = true;
};

}  // namespace sb
