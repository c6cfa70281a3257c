/*
 * Fires one shot as up to three pooled bullets, each placed at the spawn point, turned and
 * launched in the same pass, then reports the shot once for the whole fan.
 */
#include "game/enemies/super_big_gun_enemy_attacker.h"

#include "engine/core/transform.h"
#include "game/enemies/ammo.h"
#include "game/enemies/ammo_pool.h"

namespace game {

void SuperBigGunEnemyAttacker::Shoot() {
  if (!playerController || !_ammoPool || !_ammoSpawnPoint) return;
  const float turns[3] = {0, -_sideAmmoRotationAngle, _sideAmmoRotationAngle};
  for (float degrees : turns) {
    Ammo* ammo = _ammoPool->Get();
    if (!ammo) return;
    sb::Transform& t = ammo->GetTransform();
    t.SetPositionAndRotation(_ammoSpawnPoint->Position(), _ammoSpawnPoint->Rotation());
    // Each bullet starts from the muzzle's rotation, so turns never add up: at 30 the yaws are 0,
    // -30 and 30.
    if (degrees != 0) t.SetRotation(t.Rotation() * sb::QuatFromEuler(sb::Vec3(0, degrees, 0)));
    Launch(*ammo);
  }
  ReportShot();
}

void SuperBigGunEnemyAttacker::Reflect(sb::TypeBuilder<SuperBigGunEnemyAttacker>& t) {
  t.Field("_sideAmmoRotationAngle", &SuperBigGunEnemyAttacker::_sideAmmoRotationAngle);
}

}  // namespace game
