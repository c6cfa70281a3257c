/*
 * Turns the punch clip's landings into hits on everything the finder reaches. FindPosition
 * attaches the ability to the hero, and OnFirstFrame puts on his look and subscribes to the two
 * landing events. Attack stores the finder's live answer in _targets and starts KillTargets, which
 * deals no damage and only holds the punch flag while someone is alive. The hits come from
 * CompleteAttack, called at each landing, which does nothing while _targets is unbound.
 */
#include "game/abilities/fist/fist_punch_abbility.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/services/log.h"
#include "game/abilities/fist/fist_animations_event_emmiter.h"
#include "game/abilities/fist/fist_punch_effect_player.h"
#include "game/abilities/fist/fist_punch_position.h"
#include "game/abilities/fist/stun.h"
#include "game/combat/abbility_target.h"
#include "game/combat/damaged_push_effect.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/references_holder.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"

namespace game {

void FistPunchAbbility::FindPosition() {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  _player.Reset(refs ? refs->Player() : nullptr);
  if (!_player) {
    sb::Log::Error("FistPunchAbbility on '" + GetGameObject().Name() + "': the registry has no player");
    return;
  }
  sb::Transform& t = GetTransform();
  t.SetParent(&_player->GetTransform(), false);
  t.SetLocalPosition(sb::Vec3(0));
  t.SetLocalRotation(sb::Quat(1, 0, 0, 0));
}

void FistPunchAbbility::OnFirstFrame() {
  const std::string where = "FistPunchAbbility on '" + GetGameObject().Name() + "': ";
  if (!_player) {
    sb::Log::Error(where + "no player (FindPosition found none)");
    return;
  }
  _player->VarnokSkin();
  // The search comes after the change of look and accepts only active objects, so it sees the hero
  // as he is with the new look on.
  _fistPunchPosition.Reset(_player->GetComponentInChildren<FistPunchPosition>());
  if (!_fistPunchPosition) {
    sb::Log::Error(where + "the hero has no active FistPunchPosition");
    return;
  }
  _animationsEvents.Reset(_fistPunchPosition->AnimationEventsEmmiter());
  if (!_animationsEvents) {
    sb::Log::Error(where + "the hero's FistPunchPosition names no emitter");
    return;
  }
  // These two listeners carry a landing into CompleteAttack. Each early return above leaves them
  // unset.
  _animationsEvents->LeftHandPunched.Add(this, &FistPunchAbbility::OnLeftHandPunched);
  _animationsEvents->RightHandPunched.Add(this, &FistPunchAbbility::OnRightHandPunched);
}

void FistPunchAbbility::OnDestroy() { StopAttack(); }

void FistPunchAbbility::Hide() { StopAttack(); }

void FistPunchAbbility::StopAttack() {
  // Leaving early when idle also leaves _isHidden alone, so hiding an idle ability does not lock
  // it.
  if (!_attackCoroutine.IsRunning()) return;
  // The stopped routine never reaches its own StopPunch, so the punch flag is lowered here.
  if (_player) _player->StopPlayPunch();
  StopRoutine(_attackCoroutine);
  // A hero who died mid-punch punches no more.
  _isHidden = true;
}

void FistPunchAbbility::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

void FistPunchAbbility::Attack() {
  if (_isHidden || _attackCoroutine.IsRunning()) return;
  if (!_targetFinder) {
    sb::Log::Error("FistPunchAbbility on '" + GetGameObject().Name() + "': no _targetFinder");
    return;
  }
  _targets = _targetFinder->Find();
  // The new answer still lets the dead through, so the first landing has to add the filter again.
  _deadFiltered = false;
  if (_targets.Count() > 0) _attackCoroutine = StartRoutine(KillTargets());
}

// Any is false for an empty answer, so the attack also ends when the survivors have all left the
// finder's reach.
bool FistPunchAbbility::AnyTargetAlive() const {
  return _targets.Any([](AbbilityTarget* t) { return !t->IsDead(); });
}

sb::Routine FistPunchAbbility::KillTargets() {
  PlayerAnimationsController* animations = _player ? _player->AnimationsController() : nullptr;
  if (animations) animations->Punch();
  co_await sb::Wait::While([this] { return AnyTargetAlive(); });
  // The hero may have gone during the wait, so the player and his animations are looked up again
  // rather than taken from the pointer above.
  if (_player)
    if (PlayerAnimationsController* a = _player->AnimationsController()) a->StopPunch();
  // Unbinding the answer is what makes CompleteAttack ignore a landing that comes after the attack
  // is over.
  _targets = AbbilityTargets();
  _attackCoroutine.Clear();
}

void FistPunchAbbility::OnLeftHandPunched() {
  // A missing effect player or anchor costs only the effect; the hit below still lands. The effect
  // also plays when the landing strikes nobody.
  if (_punchEffectPlayer && _fistPunchPosition && _fistPunchPosition->LeftHand())
    _punchEffectPlayer->Play(_fistPunchPosition->LeftHand()->Position());
  CompleteAttack();
}

void FistPunchAbbility::OnRightHandPunched() {
  if (_punchEffectPlayer && _fistPunchPosition && _fistPunchPosition->RightHand())
    _punchEffectPlayer->Play(_fistPunchPosition->RightHand()->Position());
  CompleteAttack();
}

void FistPunchAbbility::CompleteAttack() {
  // An unbound answer is the empty one: no attack is under way.
  if (!_targets.IsBound()) return;
  // The targets are copied first because hits change what the live answer returns. Clearing here
  // as well as at the end matters: the early return inside the loop leaves old entries behind.
  _landing.clear();
  for (AbbilityTarget* t : _targets) _landing.emplace_back(t);
  for (const sb::Ref<AbbilityTarget>& ref : _landing) {
    // A hit can set off code that ends the attack, so the answer is tested before each target, and
    // the rest of the landing is dropped once it is unbound.
    if (!_targets.IsBound()) return;
    AbbilityTarget* target = ref.Get();
    if (!target || target->IsDead()) continue;
    target->TakeAttack(this);
    // Health is read after the hit: a target left at 0 goes to Die and the loop moves on, while
    // one left at 5 is shoved and stunned.
    if (target->Health() <= 0) {
      target->Die(this);
      continue;
    }
    // The condition groups as player and moving, so a missing player selects the standing push. An
    // unassigned push skips the shove but not the stun.
    DamagedPushEffect* push = _player && _player->IsMoving() ? _pushEffectMoving.Get() : _pushEffectStanding.Get();
    if (push) push->Push(target);
    Stun(target);
  }
  _landing.clear();
  // The filter is the same at every landing: one is enough, and the live
  // answer keeps no pile of them for the whole attack.
  if (!_deadFiltered) _targets.Keep([](AbbilityTarget* t) { return !t->IsDead(); });
  _deadFiltered = true;
}

void FistPunchAbbility::Stun(AbbilityTarget* target) {
  if (!target) return;
  sb::GameObject& go = target->GetGameObject();
  // Only enemies can be stunned; a crate that survives is just shoved.
  if (!go.GetComponent<EnemyController>()) return;
  // A stun under way is neither restarted nor extended: with _stunDuration at 1.5, a second hit
  // one second in adds no time. One already being destroyed does not count, so a new one is added.
  // The game:: prefix is needed because this method's name hides the type.
  if (game::Stun* running = go.GetComponent<game::Stun>(); running && !running->IsDestroyPending()) return;
  go.AddComponent<game::Stun>()->Init(_stunDuration, _stunParticlePrefab.Get(), _stunParticleOffset);
}

// CompleteAttack is exposed beside the two listeners, so a landing can also be called by name,
// without an effect.
void FistPunchAbbility::Reflect(sb::TypeBuilder<FistPunchAbbility>& t) {
  t.Field("_targetFinder", &FistPunchAbbility::_targetFinder)
      .Field("_punchEffectPlayer", &FistPunchAbbility::_punchEffectPlayer)
      .Field("_pushEffectMoving", &FistPunchAbbility::_pushEffectMoving)
      .Field("_pushEffectStanding", &FistPunchAbbility::_pushEffectStanding)
      .Field("_damage", &FistPunchAbbility::_damage)
      .Field("_stunDuration", &FistPunchAbbility::_stunDuration)
      .Field("_stunParticlePrefab", &FistPunchAbbility::_stunParticlePrefab)
      .Field("_stunParticleOffset", &FistPunchAbbility::_stunParticleOffset)
      .Method("OnLeftHandPunched", &FistPunchAbbility::OnLeftHandPunched)
      .Method("OnRightHandPunched", &FistPunchAbbility::OnRightHandPunched)
      .Method("CompleteAttack", &FistPunchAbbility::CompleteAttack);
}

}  // namespace game
