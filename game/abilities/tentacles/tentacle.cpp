/*
 * Runs one arm as a chain of coroutines in which each step starts the next. _sequence holds the
 * outward part (raise, reach, throw) and _disableRigCoroutine the way home, so a new target can
 * replace the first while it waits for the second. Both parts write the same rig weight and rig
 * target, which is why they must take turns. The target may disappear during any wait, so the
 * steps test _target again after they resume. Init has to supply the ability before a strike,
 * since the strike and the death are credited to it.
 */
#include "game/abilities/tentacles/tentacle.h"

#include <algorithm>

#include "engine/anim/rig.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "engine/time/time.h"
#include "game/abilities/tentacles/tentacle_animations_controller.h"
#include "game/abilities/tentacles/tentacle_punch_effect_player.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target.h"
#include "game/combat/damaged_push_effect.h"

namespace game {

namespace {
// A curve that overshoots to 1.2 counts as 1, so the rig target never passes its goal.
float Fraction(const sb::AnimationCurve& curve, float t) { return std::clamp(curve.Evaluate(t), 0.0f, 1.0f); }
}  // namespace

// Only logs. An empty reference does not stop the tentacle; the steps that use it test it again.
bool Tentacle::Check(const char* what, bool ok) const {
  if (!ok) sb::Log::Error("Tentacle on '" + GetGameObject().Name() + "': " + what + " is empty");
  return ok;
}

void Tentacle::OnCreate() {
  Check("_rig", static_cast<bool>(_rig));
  Check("_riggingTarget", static_cast<bool>(_riggingTarget));
  Check("_riggintTargetStartPoint", static_cast<bool>(_riggintTargetStartPoint));
  Check("_tentacleEnd", static_cast<bool>(_tentacleEnd));
  Check("_takeModel", static_cast<bool>(_takeModel));
  Check("_throwPreparePoint", static_cast<bool>(_throwPreparePoint));
  Check("_throwedPoint", static_cast<bool>(_throwedPoint));
  Check("_punchEffectPlayer", static_cast<bool>(_punchEffectPlayer));
  // Keeps a part of the throw for the fling: a setting of 1 becomes 0.95, which leaves 0.05 s of a
  // 1 s throw.
  _prepareDuration = std::clamp(_prepareDuration, 0.0f, 0.95f);
  DisableRig();
  TryAddRigidbodyComponent();
  DisableTakeModel();
}

void Tentacle::Init(Abbility* abbility, DamagedPushEffect* pushEffect) {
  _abbility.Reset(abbility);
  _pushEffect.Reset(pushEffect);
}

void Tentacle::SetTarget(AbbilityTarget* target) {
  // A tentacle whose target vanished mid-reach or mid-throw counts as free
  // while that sequence still runs; the new target takes over from it.
  if (_sequence.IsRunning()) {
    StopRoutine(_sequence);
    // A joint or a visible take model marks a grab under way. It is undone before _target changes,
    // because DisconnectTarget reads _target and would otherwise detach the new target and leave
    // the old one hanging.
    if (_joint || (_takeModel && _takeModel->ActiveSelf())) DisconnectTarget();
  }
  _target.Reset(target);
  // A return that is fading the rig out compares this count and ends early, which releases the
  // wait at the top of EnableRig.
  ++_targetsSet;
  _sequence = StartRoutine(EnableRig());
}

// The homeward tween runs apart from the coroutines, so it needs its own kill or the rig target
// would keep gliding. _target is left alone: a tentacle halted while it holds one stays busy as
// long as that target exists.
void Tentacle::StopAttack() {
  StopAllRoutines();
  _return.Kill();
}

// Without a rig the weight reads 0 and writes are dropped, so the fades still take their time and
// the sequence goes on.
float Tentacle::RigWeight() const { return _rig ? _rig->Weight() : 0; }
void Tentacle::SetRigWeight(float weight) {
  if (_rig) _rig->SetWeight(weight);
}

void Tentacle::DisableRig() { SetRigWeight(0); }

// Gives the tentacle's end the body that a physics catch hangs its joint on. Kinematic and free of
// gravity, it follows the animated chain instead of falling. A body already there keeps its own
// settings.
void Tentacle::TryAddRigidbodyComponent() {
  if (!_enablePhysicsCatch || !_tentacleEnd) return;
  if (_tentacleEnd->GetGameObject().GetComponent<sb::Rigidbody>()) return;
  auto* body = _tentacleEnd->GetGameObject().AddComponent<sb::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
}

void Tentacle::EnableTakeModel() {
  if (_disableOnCatchModel) _disableOnCatchModel->SetActive(false);
  if (_takeModel) _takeModel->SetActive(true);
}

void Tentacle::DisableTakeModel() {
  if (_disableOnCatchModel) _disableOnCatchModel->SetActive(true);
  if (_takeModel) _takeModel->SetActive(false);
}

sb::Routine Tentacle::EnableRig() {
  // A return still under way has to finish first, or it and the new sequence would both drive the
  // rig.
  co_await sb::Wait::While([this] { return _disableRigCoroutine.IsRunning(); });
  // Raising takes half the switch time, 0.25 s at the default 0.5. From a weight of 0.4, elapsed
  // starts at 0.1 s and 0.15 s remain.
  const float duration = _rigSwitchDuration * 0.5f;
  const float w0 = RigWeight();
  // A half-raised rig needs only the rest of the time.
  float elapsed = w0 * duration;
  while (elapsed < duration) {
    elapsed += sb::Time::DeltaTime();
    SetRigWeight(w0 + (1 - w0) * std::min(1.0f, elapsed / duration));
    co_await sb::Wait::Frame();
  }
  // Without a switch time the loop never runs; the rig still has to be up.
  SetRigWeight(1);
  _sequence = StartRoutine(CatchTarget());
}

sb::Routine Tentacle::CatchTarget() {
  if (!_target || !_riggingTarget || !_riggintTargetStartPoint) {
    StartReturn();
    co_return;
  }
  if (_lookAtTarget) _riggingTarget->LookAt(_target->GetTransform().Position());
  if (_tentacleAnimations) _tentacleAnimations->Attack();
  // A target that goes away mid-reach leaves the reach aimed at where it was last seen.
  sb::Vec3 aim = _target->GetTransform().Position();
  // Despite its name the value is a speed in units per second: 5 units at the default 10 take 0.5
  // s. The lower bound keeps the divisor off zero.
  const float duration =
      glm::length(aim - _riggintTargetStartPoint->Position()) / std::max(_catchDurationPerMagnitudeValue, 1e-6f);
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += sb::Time::DeltaTime();
    // Both ends are read anew each frame, so the reach follows a moving target and a moving start
    // point, while the duration stays as first measured.
    if (_target) aim = _target->GetTransform().Position();
    const sb::Vec3 start = _riggintTargetStartPoint->Position();
    _riggingTarget->SetPosition(start + (aim - start) * Fraction(_catchAnimation, elapsed / duration));
    co_await sb::Wait::Frame();
  }
  AbbilityTarget* target = _target.Get();
  // Another tentacle or ability may have finished it meanwhile.
  if (!target || target->IsUnderAttack() || target->Health() <= 0) {
    StartReturn();
    co_return;
  }
  target->TakeAttack(_abbility.Get());
  if (_punchEffectPlayer) _punchEffectPlayer->Play();
  // The health left after the strike picks the branch. At 0 or below, Die waits until the fling is
  // over; above 0 the target is pushed instead.
  if (target->Health() <= 0) {
    _sequence = StartRoutine(ThrowAway());
    co_return;
  }
  if (_pushEffect) _pushEffect->Push(target);
  StartReturn();
  // Comes last, so a listener finds the push applied and the tentacle already heading home.
  OnKicked.Invoke(target);
}

sb::Routine Tentacle::ThrowAway() {
  ConnectTarget();
  const float d1 = _throwDuration * _prepareDuration;
  float elapsed = 0;
  while (elapsed < d1) {
    elapsed += sb::Time::DeltaTime();
    if (_riggingTarget && _throwPreparePoint) {
      // Since this is the current position, each frame covers a growing share of the gap still
      // left, not of the whole way. With d1 at 0.5 s and frames of 0.1 s, the first covers 20% and
      // the second 40% of the other 80%, so 52% is done after two. The last share is 1, which
      // lands exactly on the point.
      const sb::Vec3 from = _riggingTarget->Position();
      _riggingTarget->SetPosition(from + (_throwPreparePoint->Position() - from) * std::min(1.0f, elapsed / d1));
    }
    co_await sb::Wait::Frame();
  }
  const float d2 = _throwDuration - d1;
  elapsed = 0;
  while (elapsed < d2) {
    elapsed += sb::Time::DeltaTime();
    if (_riggingTarget && _throwedPoint) {
      const sb::Vec3 from = _riggingTarget->Position();
      _riggingTarget->SetPosition(from + (_throwedPoint->Position() - from) * Fraction(_throwAnimation, elapsed / d2));
    }
    co_await sb::Wait::Frame();
  }
  // The target is released and pushed before Die, so it no longer hangs on the tentacle when it
  // dies. It may also have gone during the waits, hence the test.
  ThrowTarget();
  if (_target) _target->Die(_abbility.Get());
  StartReturn();
}

void Tentacle::StartReturn() { _disableRigCoroutine = StartRoutine(ReturnToStartPostion()); }

sb::Routine Tentacle::ReturnToStartPostion() {
  if (_tentacleAnimations) _tentacleAnimations->Idle();
  if (_riggingTarget) {
    // Home is the origin of the rig target's own parent, not _riggintTargetStartPoint.
    _return = sb::Tweens::MoveLocal(*_riggingTarget, sb::Vec3(0), _returnToPointDuration);
    co_await sb::Wait::Tween(_return);
  }
  // From here IsFree is true although the rig is still up, so a new target can arrive during the
  // fade below.
  _target.Reset(nullptr);
  const unsigned targets = _targetsSet;
  float elapsed = 0;
  while (elapsed < _rigSwitchDuration && _targetsSet == targets) {
    elapsed += sb::Time::DeltaTime();
    SetRigWeight(1 - std::min(1.0f, elapsed / _rigSwitchDuration));
    co_await sb::Wait::Frame();
  }
  // A new target keeps the weight reached; otherwise the rig ends all the way down.
  if (_targetsSet == targets) SetRigWeight(0);
  _disableRigCoroutine.Clear();
}

void Tentacle::ConnectTarget() {
  AbbilityTarget* target = _target.Get();
  if (!target || !_tentacleEnd) return;
  sb::Rigidbody* body = target->Rigidbody();
  if (_enablePhysicsCatch) {
    auto* joint = _tentacleEnd->GetGameObject().AddComponent<sb::CharacterJoint>();
    // Automatic setup would derive the anchor from the current poses and keep the gap between
    // them; a zero anchor draws the target's origin to the joint.
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor(sb::Vec3(0));
    joint->SetConnectedBody(body);
    _joint.Reset(joint);
  } else {
    sb::Transform& t = target->GetTransform();
    t.SetParent(_tentacleEnd.Get(), true);
    // Gravity or leftover speed would carry the body away from the tentacle it is now parented to.
    if (body) {
      body->SetUseGravity(false);
      body->SetVelocity(sb::Vec3(0));
      body->SetAngularVelocity(sb::Vec3(0));
    }
    // Completing a tween jumps the target to its end value, so this comes before the local pose is
    // zeroed. A tween left running would drag the target off the tentacle's end.
    sb::Tweens::Complete(t);
    t.SetLocalPosition(sb::Vec3(0));
    t.SetLocalRotation(sb::Quat(1, 0, 0, 0));
  }
  EnableTakeModel();
}

void Tentacle::DisconnectTarget() {
  if (_enablePhysicsCatch) {
    if (_joint) sb::Destroy(_joint.Get());
    _joint.Reset(nullptr);
  } else if (AbbilityTarget* target = _target.Get()) {
    // The target goes to the scene root with its world pose kept; the parent it had before the
    // grab is not restored.
    target->GetTransform().SetParent(nullptr, true);
    if (sb::Rigidbody* body = target->Rigidbody()) body->SetUseGravity(true);
  }
  DisableTakeModel();
}

// With either point missing the direction is zero, and the throw then adds neither push nor spin.
sb::Vec3 Tentacle::ThrowDirection() const {
  if (!_throwPreparePoint || !_throwedPoint) return sb::Vec3(0);
  return sb::SafeNormalize(_throwedPoint->Position() - _throwPreparePoint->Position());
}

void Tentacle::ThrowTarget() {
  AbbilityTarget* target = _target.Get();
  if (!target) return;
  // The hold has to go before the impulse, or the tentacle would still restrain the target it
  // flings.
  DisconnectTarget();
  const sb::Vec3 throwForce = ThrowDirection() * _throwPower;
  if (sb::Rigidbody* body = target->Rigidbody()) {
    body->AddForce(throwForce, sb::ForceMode::Impulse);
    // The same vector serves as a torque in the target's own axes, so the spin depends on how the
    // target is turned at release.
    body->AddRelativeTorque(throwForce, sb::ForceMode::Impulse);
  }
}

// Lists the settings, the event and StopAttack; run-time state such as _target, _joint and the
// routine handles stays out.
void Tentacle::Reflect(sb::TypeBuilder<Tentacle>& t) {
  t.Field("OnKicked", &Tentacle::OnKicked)
      .Field("_rig", &Tentacle::_rig)
      .Field("_riggingTarget", &Tentacle::_riggingTarget)
      .Field("_riggintTargetStartPoint", &Tentacle::_riggintTargetStartPoint)
      .Field("_rigSwitchDuration", &Tentacle::_rigSwitchDuration)
      .Field("_lookAtTarget", &Tentacle::_lookAtTarget)
      .Field("_enablePhysicsCatch", &Tentacle::_enablePhysicsCatch)
      .Field("_catchAnimation", &Tentacle::_catchAnimation)
      .Field("_catchDurationPerMagnitudeValue", &Tentacle::_catchDurationPerMagnitudeValue)
      .Field("_tentacleEnd", &Tentacle::_tentacleEnd)
      .Field("_takeModel", &Tentacle::_takeModel)
      .Field("_disableOnCatchModel", &Tentacle::_disableOnCatchModel)
      .Field("_throwAnimation", &Tentacle::_throwAnimation)
      .Field("_throwDuration", &Tentacle::_throwDuration)
      .Field("_prepareDuration", &Tentacle::_prepareDuration)
      .Field("_throwPower", &Tentacle::_throwPower)
      .Field("_throwPreparePoint", &Tentacle::_throwPreparePoint)
      .Field("_throwedPoint", &Tentacle::_throwedPoint)
      .Field("_returnToPointDuration", &Tentacle::_returnToPointDuration)
      .Field("_punchEffectPlayer", &Tentacle::_punchEffectPlayer)
      .Field("_tentacleAnimations", &Tentacle::_tentacleAnimations)
      .Method("StopAttack", &Tentacle::StopAttack);
}

}  // namespace game
