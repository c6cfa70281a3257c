/*
 * Runs the cast from the attack loop's poke to the thrown fireballs. FindPosition ties the ability
 * to the hero and subscribes to his hand and movement events. Attack stores the finder's answer in
 * _targets and starts KillTargets, which only turns the hero, holds the casting flag and waits.
 * The throwing happens apart from it: a hand event starts a Volley, which calls SendFireball for
 * one target after another. The two sides meet in _targets, which volleys read and filter and
 * which KillTargets unbinds at its end.
 */
#include "game/abilities/fireball/fireball_abbility.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/log.h"
#include "engine/tween/tween.h"
#include "game/abilities/fireball/fireball.h"
#include "game/abilities/fireball/fireball_animation_events_emmiter.h"
#include "game/abilities/fireball/fireball_position.h"
#include "game/combat/abbility_target.h"
#include "game/combat/damage_reciever.h"
#include "game/combat/damaged_push_effect.h"
#include "game/flow/references_holder.h"
#include "game/player/move_handler.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"

namespace game {

void FireballAbbility::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

void FireballAbbility::FindPosition() {
  const std::string where = "FireballAbbility on '" + GetGameObject().Name() + "': ";
  ReferencesHolder* refs = ReferencesHolder::Instance();
  _player.Reset(refs ? refs->Player() : nullptr);
  // Without a player nothing below can be attached, and the null _player makes Attack ignore every
  // later poke. A missing hand anchor or emitter is milder: it is logged, and the look and the
  // movement listener are still set up.
  if (!_player) {
    sb::Log::Error(where + "the registry has no player");
    return;
  }
  sb::Transform& t = GetTransform();
  t.SetParent(&_player->GetTransform(), false);
  // With no offset from the hero, the ability's own position is the hero's, and IsTargetActual
  // measures its distance from there.
  t.SetLocalPosition(sb::Vec3(0));
  t.SetLocalRotation(sb::Quat(1, 0, 0, 0));

  _fireballPosition.Reset(_player->GetComponentInChildren<FireballPosition>());
  if (!_fireballPosition) {
    sb::Log::Error(where + "the hero's model has no active FireballPosition");
  } else {
    _animationEventsEmmiter.Reset(_fireballPosition->AnimationEventsEmmiter());
    if (_animationEventsEmmiter) {
      _animationEventsEmmiter->LeftHandCasted.Add(this, &FireballAbbility::LeftHandCast);
      _animationEventsEmmiter->RightHandCasted.Add(this, &FireballAbbility::RightHandCast);
    } else {
      sb::Log::Error(where + "the hero's FireballPosition names no _animationEventsEmmiter");
    }
    PlaceGlow(_leftHandParticle.Get(), _fireballPosition->LeftHand());
    PlaceGlow(_rightHandParticle.Get(), _fireballPosition->RightHand());
  }
  _player->FireballCasterSkin();
  if (PlayerMove* move = _player->PlayerMove()) move->MoveStarted.Add(this, &FireballAbbility::StopAttack);
}

void FireballAbbility::PlaceGlow(sb::ParticleSystem* glow, sb::Transform* hand) {
  if (!glow || !hand) return;
  sb::Transform& t = glow->GetTransform();
  t.SetParent(hand, false);
  // Set after the parent, so the offset and the angles count in the hand's space and the glow
  // follows the hand as it moves.
  t.SetLocalPosition(_particlesPositionOffset);
  t.SetLocalRotation(sb::QuatFromEuler(_particlesRotation));
}

void FireballAbbility::OnFirstFrame() {
  // The ability this one replaced (a developer key mid-run) goes at the end
  // of the frame of the switch and puts the hero's common looks back, after
  // FindPosition took ours: the cast lives on the fireball layer, so take it again.
  if (_player) _player->FireballCasterSkin();
}

void FireballAbbility::OnDestroy() {
  // A glow that was never placed on a hand is still a child of this object and goes with it, so
  // only those moved elsewhere are destroyed by hand.
  for (sb::Ref<sb::ParticleSystem>* glow : {&_leftHandParticle, &_rightHandParticle})
    if (*glow && !(*glow)->GetTransform().IsChildOf(GetTransform())) sb::Destroy(&(*glow)->GetGameObject());
  // KillTargets cannot reach its closing lines once this object is destroyed, so a cast still
  // under way has its flag lowered here.
  if (_player && _attackCoroutine.IsRunning()) _player->StopPlayFireballCast();
}

void FireballAbbility::Hide() {
  _isHidden = true;
  if (_leftHandParticle) _leftHandParticle->Stop();
  if (_rightHandParticle) _rightHandParticle->Stop();
  if (_player) _player->StopPlayFireballCast();
}

void FireballAbbility::StopAttack() {
  if (!_attackCoroutine.IsRunning()) return;
  // Stopping the routine skips the end of KillTargets, so the handle and the casting flag are
  // reset here instead. _targets is not unbound.
  StopRoutine(_attackCoroutine);
  _attackCoroutine.Clear();
  if (_player) _player->StopPlayFireballCast();
}

void FireballAbbility::Attack() {
  // The attack loop keeps poking a dead hero: a new attack would turn his
  // body to the enemies and put the casting flag back on.
  if (_isHidden || !_player || _player->IsMoving() || _attackCoroutine.IsRunning()) return;
  if (!_targetFinder) {
    sb::Log::Error("FireballAbbility on '" + GetGameObject().Name() + "': no _targetFinder");
    return;
  }
  _targets = _targetFinder->Find();
  // A new answer carries no forget filter yet. If the flag stayed true from the last attack,
  // Volley would not add one to this answer.
  _targetsFiltered = false;
  if (_targets.Count() > 0) _attackCoroutine = StartRoutine(KillTargets());
}

// An empty answer counts as nobody alive. After the filter is on, a lone survivor 6 units away
// with _forgetTargetDistance at 5 drops out, and the attack ends although that target still lives.
bool FireballAbbility::AnyTargetAlive() const {
  for (AbbilityTarget* t : _targets)
    if (!t->IsDead()) return true;
  return false;
}

sb::Routine FireballAbbility::KillTargets() {
  if (PlayerMove* move = _player->PlayerMove())
    if (MoveHandler* handler = move->MoveHandler()) handler->SetMovementDirection(sb::Vec3(0));
  // The middle is worked out once, at the start: targets that move later do not change where the
  // hero turns.
  sb::Tweens::LookAt(_player->GetTransform(), GetCenterPoint(_targets), _turnDuration);
  if (PlayerAnimationsController* animations = _player->AnimationsController()) animations->FireballCast();
  // Each test is a fresh query through whatever filters the volleys added.
  co_await sb::Wait::Until([this] { return !AnyTargetAlive(); });
  // The wait can last many frames, so the player is tested again before use, unlike above, where
  // Attack has just checked it.
  if (_player)
    if (PlayerAnimationsController* animations = _player->AnimationsController()) animations->StopFireballCast();
  // An unbound answer makes StartVolley ignore throws that the clip still makes after the attack
  // has ended.
  _targets = AbbilityTargets();
  _attackCoroutine.Clear();
}

void FireballAbbility::LeftHandCast() {
  if (_fireballPosition) StartVolley(_fireballPosition->LeftHand());
}

void FireballAbbility::RightHandCast() {
  if (_fireballPosition) StartVolley(_fireballPosition->RightHand());
}

// The hand is passed on as a Ref because the volley outlives this call, and SendFireball tests it
// for null at each throw.
void FireballAbbility::StartVolley(sb::Transform* hand) {
  // Volleys of both hands may overlap; none is kept.
  if (_targets.IsBound()) StartRoutine(Volley(sb::Ref<sb::Transform>(hand)));
}

sb::Routine FireballAbbility::Volley(sb::Ref<sb::Transform> hand) {
  // The volley keeps the answer it started with, whatever the attack does meanwhile.
  std::vector<sb::Ref<AbbilityTarget>> batch;
  for (AbbilityTarget* t : _targets) batch.emplace_back(t);
  // The wait follows the last throw too: three targets at a _castDelay of 0.1 get their fireballs
  // at about 0, 0.1 and 0.2 seconds, and the filter is added at about 0.3. A target that died
  // meanwhile is skipped but still takes up its delay.
  for (const sb::Ref<AbbilityTarget>& target : batch) {
    SendFireball(target.Get(), hand.Get());
    co_await sb::Wait::Seconds(_castDelay);
  }
  // The attack may have ended during the waits, so the answer is tested again. The flag keeps
  // overlapping volleys from stacking the same filter.
  if (_targets.IsBound() && !_targetsFiltered) {
    _targets.Keep([this](AbbilityTarget* t) { return IsTargetActual(t); });
    _targetsFiltered = true;
  }
}

void FireballAbbility::SendFireball(AbbilityTarget* target, sb::Transform* hand) {
  if (!target || target->IsDead() || !hand) return;
  if (!_fireballPrefab) {
    sb::Log::Error("FireballAbbility on '" + GetGameObject().Name() + "': no _fireballPrefab");
    return;
  }
  // The neutral rotation does not matter for long, as the fireball faces its target when its
  // flight begins.
  sb::GameObject* go = GetScene().Instantiate(*_fireballPrefab, hand->Position(), sb::Quat(1, 0, 0, 0));
  Fireball* fireball = go ? go->GetComponent<Fireball>() : nullptr;
  if (!fireball) {
    sb::Log::Error("FireballAbbility on '" + GetGameObject().Name() + "': template '" + _fireballPrefab->Path() +
                   "' has no Fireball on its root");
    // An instance without a Fireball would have nothing to fly it or switch it off, so it is
    // removed at once.
    if (go) sb::Destroy(go);
    return;
  }
  fireball->Init(this, _pushEffect.Get());
  fireball->SetTarget(target);
}

// The height is the hero's, which keeps the turn level. Targets at (2, 0, 4) and (4, 1, 8) with
// the hero at height 0.5 give (3, 0.5, 6). The check for zero comes before the division.
sb::Vec3 FireballAbbility::GetCenterPoint(const AbbilityTargets& targets) const {
  float x = 0, z = 0;
  for (AbbilityTarget* t : targets) {
    const sb::Vec3 p = t->GetTransform().Position();
    x += p.x;
    z += p.z;
  }
  const int count = targets.Count();
  const sb::Vec3 hero = _player ? _player->GetTransform().Position() : GetTransform().Position();
  if (count == 0) return hero;
  return sb::Vec3(x / static_cast<float>(count), hero.y, z / static_cast<float>(count));
}

// The limit is inclusive: at 5, a target exactly 5 units away still counts. As a filter this runs
// again at each query, so a target that comes back within the distance counts again if the finder
// still reports it.
bool FireballAbbility::IsTargetActual(AbbilityTarget* target) const {
  if (!target || target->IsDead()) return false;
  return glm::distance(target->GetTransform().Position(), GetTransform().Position()) <= _forgetTargetDistance;
}

// Only values set up in the template are listed. The player, the hand anchors and the emitter are
// looked up by FindPosition.
void FireballAbbility::Reflect(sb::TypeBuilder<FireballAbbility>& t) {
  t.Field("_damage", &FireballAbbility::_damage)
      .Field("_forgetTargetDistance", &FireballAbbility::_forgetTargetDistance)
      .Field("_turnDuration", &FireballAbbility::_turnDuration)
      .Field("_targetFinder", &FireballAbbility::_targetFinder)
      .Field("_fireballPrefab", &FireballAbbility::_fireballPrefab)
      .Field("_pushEffect", &FireballAbbility::_pushEffect)
      .Field("_leftHandParticle", &FireballAbbility::_leftHandParticle)
      .Field("_rightHandParticle", &FireballAbbility::_rightHandParticle)
      .Field("_particlesPositionOffset", &FireballAbbility::_particlesPositionOffset)
      .Field("_particlesRotation", &FireballAbbility::_particlesRotation)
      .Field("_castDelay", &FireballAbbility::_castDelay)
      .Method("LeftHandCast", &FireballAbbility::LeftHandCast)
      .Method("RightHandCast", &FireballAbbility::RightHandCast)
      .Method("StopAttack", &FireballAbbility::StopAttack);
}

}  // namespace game
