/*
 * Drives the laser attack from the first poke to the fade-out. Attack collects targets and starts
 * SingleShot, which switches on pose, rig and beam and then focuses the targets one by one,
 * nearest first. Follow runs beside it and turns the rig towards _focused, the member both
 * routines share, while FadeRig blends the rig's weight. Damage is left to the Laser, which
 * reports its hits back through this ability. OnFirstFrame must have found the player before an
 * attack can start.
 */
#include "game/abilities/lasers/lasers_abbility.h"

#include <algorithm>

#include "engine/anim/twist_chain_constraint.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/log.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/abilities/lasers/laser.h"
#include "game/abilities/lasers/lasers_position.h"
#include "game/combat/abbility_target.h"
#include "game/combat/damage_reciever.h"
#include "game/flow/references_holder.h"
#include "game/player/move_handler.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"

namespace game {

void LasersAbbility::OnCreate() {
  // The beam needs its ability before the first tick, as Laser::OnTargetDetected drops hits that
  // have none.
  if (_laser) _laser->Init(this);
  else sb::Log::Error("LasersAbbility on '" + GetGameObject().Name() + "': no _laser");
}

void LasersAbbility::OnFirstFrame() {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  _player.Reset(refs ? refs->Player() : nullptr);
  if (!_player) {
    sb::Log::Error("LasersAbbility on '" + GetGameObject().Name() + "': the registry has no player");
    return;
  }
  _rigConstraint.Reset(_player->TwistChainConstraint());
  if (_rigConstraint) {
    // Starts without weight, so the rig leaves the hero's pose alone until FadeRig raises it.
    _rigConstraint->SetWeight(0);
    _rigTarget.Reset(_rigConstraint->RootTarget());
  }
  _player->LaserManSkin();
  // Safe to fire on any move: DisableLaserAttack returns at once when no attack is on.
  if (PlayerMove* move = _player->PlayerMove()) move->MoveStarted.Add(this, &LasersAbbility::DisableLaserAttack);
}

void LasersAbbility::OnDestroy() {
  SetRigWeight(0);
  if (!_player) return;
  // Switched away mid-attack: the hero must not keep the firing pose.
  if (_isAttacking) _player->StopPlayLaser();
  _player->CommonSkin();
}

void LasersAbbility::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

void LasersAbbility::FindPosition() {
  LasersPosition* anchor = GetScene().FindObjectOfType<LasersPosition>();
  if (!anchor) return;
  sb::Transform& t = GetTransform();
  t.SetParent(&anchor->GetTransform(), false);
  // Offset and identity rotation are relative to the anchor, so they are set after the parent.
  t.SetLocalPosition(anchor->Offset());
  t.SetLocalRotation(sb::Quat(1, 0, 0, 0));
}

void LasersAbbility::Hide() {
  _isHidden = true;
  SetRigWeight(0);
  if (_laser) _laser->Hide();
  if (_attackCoroutine.IsRunning()) StopRoutine(_attackCoroutine);
}

void LasersAbbility::ShowLasers() {
  if (_laser) _laser->Show();
}

void LasersAbbility::HideLasers() {
  if (_laser) _laser->Hide();
}

bool LasersAbbility::IsTargetActual(AbbilityTarget* target) const {
  if (!target || target->IsDead()) return false;
  // A target switched off without dying (fallen into the kill zone) can
  // never die under the beam; keeping the focus on it would stall the attack.
  if (!target->GetGameObject().ActiveInHierarchy()) return false;
  // Measured from the ability, height included; a target exactly at the limit, 8 by default, still
  // counts.
  return glm::distance(target->GetTransform().Position(), GetTransform().Position()) <= _forgetTargetDistance;
}

void LasersAbbility::Attack() {
  // The check for a running attack also keeps a second poke from replacing _targets while
  // SingleShot walks through them.
  if (_isHidden || _attackCoroutine.IsRunning() || !_player || _player->IsMoving()) return;
  if (!_targetFinder) {
    sb::Log::Error("LasersAbbility on '" + GetGameObject().Name() + "': no _targetFinder");
    return;
  }
  _targets = _targetFinder->Find();
  if (_targets.Count() > 0) _attackCoroutine = StartRoutine(SingleShot());
}

sb::Routine LasersAbbility::SingleShot() {
  EnableLaserAttack();
  bool filtered = false;
  while (true) {
    bool anyActual = false;
    for (AbbilityTarget* t : _targets)
      if (IsTargetActual(t)) {
        anyActual = true;
        break;
      }
    // The way out of the loop: with no target left to burn, the attack switches itself off.
    if (!anyActual) {
      DisableLaserAttack();
      _attackCoroutine.Clear();
      co_return;
    }

    // The order is fixed here, from one query: distance from the ability,
    // ties in the finder's order.
    const sb::Vec3 from = GetTransform().Position();
    _order.clear();
    _pass.clear();
    for (AbbilityTarget* t : _targets) {
      // Pairs a distance with an index into _pass, so sorting leaves the Refs where they are.
      // Distances 5, 2, 5 give the indices 1, 0, 2: the stable sort compares distance alone and
      // keeps the two fives in order.
      _order.emplace_back(glm::distance(t->GetTransform().Position(), from), _pass.size());
      _pass.emplace_back(t);
    }
    std::stable_sort(_order.begin(), _order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const uint64_t passStartFrame = sb::Time::FrameCount();
    for (size_t i = 0; i < _order.size(); ++i) {
      sb::Ref<AbbilityTarget> target = _pass[_order[i].second];
      // One follow at a time, or two routines would write the rig target's rotation in the same
      // frame.
      if (_followCoroutine.IsRunning()) StopRoutine(_followCoroutine);
      // The target may have been destroyed while earlier ones of the pass were burning; its Ref is
      // then empty and the wait below ends without a turn.
      if (target && _player) {
        sb::Transform& hero = _player->GetTransform();
        _targetPosition = target->GetTransform().Position();
        // Raised or lowered to the hero's height, so he turns about the vertical and does not
        // tilt.
        _targetPosition.y = hero.Position().y;
        if (PlayerMove* move = _player->PlayerMove())
          if (MoveHandler* handler = move->MoveHandler()) handler->SetMovementDirection(sb::Vec3(0));
        sb::Tweens::LookAt(hero, _targetPosition, kTurnDuration);
      }
      _focused = target;
      // The wait and the follow read the focus from the member: a routine's
      // predicate may outlive the scene's objects, so it holds no Ref itself.
      _followCoroutine = StartRoutine(Follow());
      co_await sb::Wait::Until([this] { return !IsActual(_focused); });
    }
    _focused.Reset();
    if (!filtered) {
      // Drops the targets that died or got away during the first pass. This runs once; later
      // passes skip stale ones through the wait's predicate.
      _targets.Keep([this](AbbilityTarget* t) { return IsTargetActual(t); });
      filtered = true;
    }
    // A pass whose targets were all stale when their turn came took no time;
    // the next one waits for the world to move on.
    if (sb::Time::FrameCount() == passStartFrame) co_await sb::Wait::Frame();
  }
}

sb::Routine LasersAbbility::Follow() {
  while (IsActual(_focused)) {
    if (_player && _rigTarget) {
      sb::Vec3 d = _focused->GetTransform().Position() - _player->GetTransform().Position();
      d.y = 0;
      // Straight above or below the hero no direction is left, and normalizing a zero vector would
      // give no usable rotation.
      if (glm::length(d) > 0) {
        const sb::Quat look = sb::LookRotation(glm::normalize(d), sb::Vec3(0, 1, 0));
        // Accuracy 8 and a 0.02 s frame close 16% of the remaining angle; the clamp stops a long
        // frame from turning past the target.
        const float f = sb::Clamp01(_targetFollowAccurancy * sb::Time::DeltaTime());
        _rigTarget->SetRotation(glm::slerp(_rigTarget->Rotation(), look, f));
      }
    }
    co_await sb::Wait::Frame();
  }
}

void LasersAbbility::EnableLaserAttack() {
  if (_isAttacking) return;
  // A fade-out may still be running from the last attack; left alone, it would pull the weight
  // down against the new fade-in.
  if (_rigStateChangeCoroutine.IsRunning()) StopRoutine(_rigStateChangeCoroutine);
  if (_player) _player->PlayLaser();
  _isAttacking = true;
  _rigStateChangeCoroutine = StartRoutine(FadeRig(1));
  if (_laser) _laser->Show();
}

// Undoes EnableLaserAttack and stops the routines of the attack. It is reached from SingleShot
// when the targets run out and from MoveStarted in the middle of a pass, so each handle is tested
// before it is stopped.
void LasersAbbility::DisableLaserAttack() {
  if (!_isAttacking) return;
  if (_rigStateChangeCoroutine.IsRunning()) StopRoutine(_rigStateChangeCoroutine);
  if (_attackCoroutine.IsRunning()) StopRoutine(_attackCoroutine);
  _attackCoroutine.Clear();
  if (_followCoroutine.IsRunning()) StopRoutine(_followCoroutine);
  _followCoroutine.Clear();
  _focused.Reset();
  if (_player) _player->StopPlayLaser();
  if (_laser) _laser->Hide();
  // The weight sinks over _rigSwitchDuration, while pose and beam have already ended.
  _rigStateChangeCoroutine = StartRoutine(FadeRig(0));
  _isAttacking = false;
}

float LasersAbbility::RigWeight() const { return _rigConstraint ? _rigConstraint->Weight() : 0; }

void LasersAbbility::SetRigWeight(float weight) {
  if (_rigConstraint) _rigConstraint->SetWeight(weight);
}

sb::Routine LasersAbbility::FadeRig(float to) {
  float elapsed = 0;
  // A duration of zero skips the loop, and with it the division, and goes straight to the final
  // weight.
  while (elapsed < _rigSwitchDuration) {
    elapsed += sb::Time::DeltaTime();
    const float f = sb::Clamp01(elapsed / _rigSwitchDuration);
    // Fading out also brings the aim target home; its rotation is left as is.
    if (to == 0 && _rigTarget) _rigTarget->SetLocalPosition(sb::Lerp(_rigTarget->LocalPosition(), sb::Vec3(0), f));
    // Blends from the current weight, not from the starting one, so an interrupted fade goes on
    // without a jump and runs ahead of a straight line. Fading to 1 over 1 second in steps of 0.25
    // gives 0.25, 0.625, about 0.91 and 1.
    SetRigWeight(sb::Lerp(RigWeight(), to, f));
    co_await sb::Wait::Frame();
  }
  SetRigWeight(to);
  if (to == 0 && _rigTarget) _rigTarget->SetLocalPosition(sb::Vec3(0));
}

// Lists the settings and the two assigned references; what is found or built at run time, such as
// _player, _focused and the routine handles, stays out.
void LasersAbbility::Reflect(sb::TypeBuilder<LasersAbbility>& t) {
  t.Field("_laser", &LasersAbbility::_laser)
      .Field("_targetFinder", &LasersAbbility::_targetFinder)
      .Field("_damage", &LasersAbbility::_damage)
      .Field("_targetFollowAccurancy", &LasersAbbility::_targetFollowAccurancy)
      .Field("_forgetTargetDistance", &LasersAbbility::_forgetTargetDistance)
      .Field("_rigSwitchDuration", &LasersAbbility::_rigSwitchDuration)
      .Method("ShowLasers", &LasersAbbility::ShowLasers)
      .Method("HideLasers", &LasersAbbility::HideLasers)
      .Method("EnableLaserAttack", &LasersAbbility::EnableLaserAttack)
      .Method("DisableLaserAttack", &LasersAbbility::DisableLaserAttack);
}

}  // namespace game
