#pragma once
// Tentacle: one arm of the tentacles. An animated chain whose end an IK rig
// steers onto a movable rig target; the tentacle fades the rig in, reaches
// the rig target out onto its target, strikes, and then either shoves the
// target back and heads home (it survived: OnKicked) or grabs it, winds up,
// flings it away with a spin and heads home (the strike killed it).
//
//   Free -> SetTarget -> EnableRig (rig up over half of _rigSwitchDuration,
//   after any return still under way) -> CatchTarget (reach over distance /
//   _catchDurationPerMagnitudeValue, shaped by _catchAnimation; strike)
//   -> ThrowAway (grab, wind-up to _throwPreparePoint, fling to
//   _throwedPoint, release, Die) or the shove -> ReturnToStartPostion (rig
//   target home over _returnToPointDuration, free, rig down over
//   _rigSwitchDuration unless a new target comes first).
//
// The tentacle is busy from SetTarget until its rig target is home.
// StopAttack halts it wherever it is, rig, held target and joint included.
//
// A grab pins the target's origin to _tentacleEnd with a character joint
// (_enablePhysicsCatch) or parents it there. Every timed step goes by the
// frame's scaled time and waits one frame.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/curves.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace sb {
class CharacterJoint;
class GameObject;
class Rig;
class Transform;
}  // namespace sb

namespace game {

class Abbility;
class AbbilityTarget;
class DamagedPushEffect;
class TentacleAnimationsController;
class TentaclePunchEffectPlayer;

class Tentacle : public sb::Component {
 public:
  // A strike left the target alive (after its shove).
  sb::Event<AbbilityTarget*> OnKicked;

  void Init(Abbility* abbility, DamagedPushEffect* pushEffect);
  // Takes the target and starts raising the rig, which leads into the reach.
  void SetTarget(AbbilityTarget* target);
  // Halts every sequence of the tentacle where it is.
  void StopAttack();

  AbbilityTarget* Target() const { return _target.Get(); }
  // No target, or the one held no longer exists.
  bool IsFree() const { return !_target; }

  sb::Rig* GetRig() const { return _rig.Get(); }
  sb::Transform* RiggingTarget() const { return _riggingTarget.Get(); }
  sb::Transform* TentacleEnd() const { return _tentacleEnd.Get(); }
  sb::Transform* ThrowPreparePoint() const { return _throwPreparePoint.Get(); }
  sb::Transform* ThrowedPoint() const { return _throwedPoint.Get(); }
  sb::CharacterJoint* Joint() const { return _joint.Get(); }
  bool IsReturning() const { return _disableRigCoroutine.IsRunning(); }
  // The unit direction of a throw: from _throwPreparePoint to _throwedPoint.
  sb::Vec3 ThrowDirection() const;

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<Tentacle>& t);

 private:
  sb::Routine EnableRig();
  sb::Routine CatchTarget();
  sb::Routine ThrowAway();
  sb::Routine ReturnToStartPostion();
  void StartReturn();
  void DisableRig();
  void TryAddRigidbodyComponent();
  void EnableTakeModel();
  void DisableTakeModel();
  void ConnectTarget();
  void DisconnectTarget();
  void ThrowTarget();
  void SetRigWeight(float weight);
  float RigWeight() const;
  bool Check(const char* what, bool ok) const;

  // Rig.
  sb::Ref<sb::Rig> _rig;
  sb::Ref<sb::Transform> _riggingTarget;
  sb::Ref<sb::Transform> _riggintTargetStartPoint;
  float _rigSwitchDuration = 0.5f;
  bool _lookAtTarget = false;
  // Catch.
  bool _enablePhysicsCatch = true;
  sb::AnimationCurve _catchAnimation = sb::AnimationCurve::Linear(0, 0, 1, 1);
  float _catchDurationPerMagnitudeValue = 10;
  sb::Ref<sb::Transform> _tentacleEnd;
  sb::Ref<sb::GameObject> _takeModel;
  sb::Ref<sb::GameObject> _disableOnCatchModel;
  // Throw.
  sb::AnimationCurve _throwAnimation = sb::AnimationCurve::Linear(0, 0, 1, 1);
  float _throwDuration = 1;
  float _prepareDuration = 0.5f;
  float _throwPower = 10;
  sb::Ref<sb::Transform> _throwPreparePoint;
  sb::Ref<sb::Transform> _throwedPoint;
  float _returnToPointDuration = 0.3f;
  // Effects.
  sb::Ref<TentaclePunchEffectPlayer> _punchEffectPlayer;
  sb::Ref<TentacleAnimationsController> _tentacleAnimations;
  // Run time.
  sb::Ref<Abbility> _abbility;
  sb::Ref<AbbilityTarget> _target;
  sb::Ref<sb::CharacterJoint> _joint;
  sb::RoutineHandle _disableRigCoroutine;
  // The running EnableRig, CatchTarget or ThrowAway.
  sb::RoutineHandle _sequence;
  sb::Ref<DamagedPushEffect> _pushEffect;
  // Counts SetTarget calls, so a fade-out can tell a new target came.
  unsigned _targetsSet = 0;
  sb::Tween _return;
};

}  // namespace game
