#pragma once
// EnemyAttacker: how an enemy attacks, as its EnemyController drives it.
// One concrete attacker sits on the enemy's root object: the melee
// PunchEnemyAttacker, or a gun or sniper attacker.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class PlayerController;

class EnemyAttacker : public sb::Component {
 public:
  // Takes the player to attack; called when the enemy wakes.
  virtual void Init(PlayerController* player);
  // The enemy has arrived within reach: start attacking.
  virtual void Attack() = 0;
  // The enemy runs again: stop the attack and go idle.
  virtual void StopAttack() = 0;
  // The enemy dies or is disarmed: drop the weapon, if it has one.
  virtual void ThrowWeapon() {}

  static void Reflect(sb::TypeBuilder<EnemyAttacker>& t) {
    t.Method("Attack", &EnemyAttacker::Attack)
        .Method("StopAttack", &EnemyAttacker::StopAttack)
        .Method("ThrowWeapon", &EnemyAttacker::ThrowWeapon);
  }

 protected:
  sb::Ref<PlayerController> playerController;
};

}  // namespace game
