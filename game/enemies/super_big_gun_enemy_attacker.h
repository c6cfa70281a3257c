#pragma once
// SuperBigGunEnemyAttacker: a gun enemy that fires a fan of three bullets on
// each hit frame: one along the muzzle, one turned _sideAmmoRotationAngle
// degrees to each side about the bullet's up axis. The fan follows the
// muzzle, not the player; the turning on the spot brings it onto him.

#include "game/enemies/big_gun_enemy_attacker.h"

namespace game {

class SuperBigGunEnemyAttacker : public BigGunEnemyAttacker {
 public:
  void Shoot() override;

  static void Reflect(sb::TypeBuilder<SuperBigGunEnemyAttacker>& t);

 private:
  float _sideAmmoRotationAngle = 30;  // degrees
};

}  // namespace game
