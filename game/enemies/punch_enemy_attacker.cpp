/*
 * Separates starting a punch from landing it. Attack only asks the animation layer for the punch;
 * later the model's emitter raises Invoked, which calls PunchPlayer, and that measures the
 * distance afresh before passing the hit to the attacker component. The emitter comes either from
 * the reflected field, subscribed in OnCreate, or from SetAnimationsEmmiter at run time.
 */
#include "game/enemies/punch_enemy_attacker.h"

#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/player/animation_event_emmiter.h"
#include "game/player/player_controller.h"

namespace game {

void PunchEnemyAttacker::OnCreate() {
  _enemyController.Reset(GetComponent<EnemyController>());
  _attacker.Reset(GetComponent<game::Attacker>());
  if (_punchEventEmmiter) _punchEventEmmiter->Invoked.Add(this, &PunchEnemyAttacker::PunchPlayer);
}

void PunchEnemyAttacker::OnFirstFrame() {
  if (_enemyController) _animationsController.Reset(_enemyController->AnimationsController());
}

void PunchEnemyAttacker::Attack() {
  if (!_animationsController && _enemyController) _animationsController.Reset(_enemyController->AnimationsController());
  if (_animationsController) _animationsController->Punch();
}

void PunchEnemyAttacker::StopAttack() {
  if (_animationsController) _animationsController->Idle();
}

bool PunchEnemyAttacker::PlayerInReach(const PlayerController& player) const {
  const EnemyMover* mover = _enemyController ? _enemyController->EnemyMover() : nullptr;
  // Without a mover there is no threshold to measure against, so the player counts as within reach
  // at any distance.
  if (!mover) return true;
  // With the default values this is 2.5 + 1.5 + 1 = 5 units, so a player who was 4 away at arrival
  // can step back one more and still be hit.
  const float reach = mover->StoppingDistance() + _reachMargin;
  return glm::length(player.GetTransform().Position() - GetTransform().Position()) <= reach;
}

void PunchEnemyAttacker::PunchPlayer() {
  PlayerController* player = playerController.Get();
  // The event can arrive when the player is gone or no attacker component was found; the swing
  // then plays out without a hit.
  if (!player || !_attacker) return;
  // The swing was started when the enemy arrived; a shove or a step since
  // then may have put the hero out of reach, and then the fist hits air.
  if (!PlayerInReach(*player)) return;
  _attacker->Attack(player->DamageReciever());
}

void PunchEnemyAttacker::SetAnimationsEmmiter(AnimationEventEmmiter* eventEmmiter) {
  _punchEventEmmiter.Reset(eventEmmiter);
  if (eventEmmiter) eventEmmiter->Invoked.Add(this, &PunchEnemyAttacker::PunchPlayer);
}

void PunchEnemyAttacker::Reflect(sb::TypeBuilder<PunchEnemyAttacker>& t) {
  t.Field("_punchEventEmmiter", &PunchEnemyAttacker::_punchEventEmmiter)
      .Field("_reachMargin", &PunchEnemyAttacker::_reachMargin)
      .Method("PunchPlayer", &PunchEnemyAttacker::PunchPlayer);
}

}  // namespace game
