#pragma once
// PunchEnemyAttacker: the melee attacker. It only switches the animator's
// attack flag; a punch lands when the punch animation reaches its hit frame
// and the model's AnimationEventEmmiter raises Invoked. The hit lands, with
// the damage of the enemy's CharacterAttacker, only if the player is within
// reach at that frame: the mover's arrival threshold plus _reachMargin.

#include "game/enemies/enemy_attacker.h"

namespace game {

class AnimationEventEmmiter;
class Attacker;
class EnemyAnimationsController;
class EnemyController;

class PunchEnemyAttacker : public EnemyAttacker {
 public:
  // Attack flag on. An attacker added at run time may get this before its
  // first frame, so it fetches the animation layer itself if need be.
  void Attack() override;
  // Idle animation; nothing before the animation layer is known.
  void StopAttack() override;
  // The hit frame: one hit on the player through the CharacterAttacker,
  // when he is within reach.
  void PunchPlayer();
  // Takes the model's emitter and lands a punch on each of its events.
  void SetAnimationsEmmiter(AnimationEventEmmiter* eventEmmiter);

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<PunchEnemyAttacker>& t);

 private:
  sb::Ref<AnimationEventEmmiter> _punchEventEmmiter;
  sb::Ref<EnemyController> _enemyController;
  sb::Ref<EnemyAnimationsController> _animationsController;
  sb::Ref<game::Attacker> _attacker;
  // Units beyond the mover's arrival threshold that a swing still reaches.
  float _reachMargin = 1.0f;

  bool PlayerInReach(const PlayerController& player) const;
};

}  // namespace game
