/*
 * Adds the gun-related components to the type registry, naming for the bullet and the attackers
 * the base type each one extends.
 */
#include "game/enemies/register_guns.h"

#include "game/combat/attacker.h"
#include "game/enemies/ammo.h"
#include "game/enemies/ammo_destroy_effect.h"
#include "game/enemies/ammo_pool.h"
#include "game/enemies/big_gun_enemy_attacker.h"
#include "game/enemies/enemy_attacker.h"
#include "game/enemies/sniper_animation_events_emmiter.h"
#include "game/enemies/sniper_enemy_attacker.h"
#include "game/enemies/super_big_gun_enemy_attacker.h"

namespace game {

void RegisterGunTypes(sb::TypeRegistry& registry) {
  registry.Add<Ammo, Attacker>("Ammo");
  registry.Add<AmmoPool>("AmmoPool");
  registry.Add<AmmoDestroyEffect>("AmmoDestroyEffect");
  registry.Add<BigGunEnemyAttacker, EnemyAttacker>("BigGunEnemyAttacker");
  // The bases form a chain, EnemyAttacker to BigGunEnemyAttacker to SuperBigGunEnemyAttacker, so
  // this line follows the one that adds its direct base. EnemyAttacker and Attacker themselves are
  // not added here.
  registry.Add<SuperBigGunEnemyAttacker, BigGunEnemyAttacker>("SuperBigGunEnemyAttacker");
  registry.Add<SniperEnemyAttacker, EnemyAttacker>("SniperEnemyAttacker");
  registry.Add<SniperAnimationEventsEmmiter>("SniperAnimationEventsEmmiter");
}

}  // namespace game
