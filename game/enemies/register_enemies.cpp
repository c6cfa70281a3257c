/*
 * Puts the enemy components into the type registry under the names given here, along with their
 * per-object limits and the components they need beside them. A second template argument gives the
 * base a type is added under: PunchEnemyAttacker goes in after EnemyAttacker, while the bases of
 * BossSlam and EnemyAbbilityTarget come from the combat code.
 */
#include "game/enemies/register_enemies.h"

#include "engine/nav/nav_agent.h"

#include "game/combat/abbility_target.h"
#include "game/combat/attacker.h"
#include "game/enemies/boss_slam.h"
#include "game/enemies/disarmer.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_attacker.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/enemies/punch_effect.h"
#include "game/enemies/punch_enemy_attacker.h"

namespace game {

void RegisterEnemyTypes(sb::TypeRegistry& registry) {
  // The four needed types are themselves added further down, so Needs names them ahead of their
  // own registration.
  registry.Add<EnemyController>("EnemyController")
      .OnePerObject()
      .Needs<EnemyAbbilityTarget>()
      .Needs<EnemyMover>()
      .Needs<EnemyAttacker>()
      .Needs<EnemyAnimationsController>();
  registry.Add<EnemyAnimationsController>("EnemyAnimationsController").OnePerObject();
  registry.Add<EnemyMover>("EnemyMover").OnePerObject().Needs<sb::NavAgent>();
  registry.Add<EnemyAttacker>("EnemyAttacker").OnePerObject();
  registry.Add<PunchEnemyAttacker, EnemyAttacker>("PunchEnemyAttacker");
  registry.Add<PunchEffect>("PunchEffect");
  registry.Add<BossSlam, Attacker>("BossSlam");
  registry.Add<Disarmer>("Disarmer");
  registry.Add<EnemyAbbilityTarget, AbbilityTarget>("EnemyAbbilityTarget");
}

}  // namespace game
