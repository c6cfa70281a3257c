/*
 * Registers the death components and pulls in the combat types they build on, with a guard for
 * repeated calls.
 */
#include "game/enemies/register_enemy_deaths.h"

#include "game/combat/register_combat.h"
#include "game/enemies/devided_model_controller.h"
#include "game/enemies/devided_model_part.h"
#include "game/enemies/disintegration_effect.h"
#include "game/enemies/enemy_death_effect.h"

namespace game {

void RegisterEnemyDeathTypes(sb::TypeRegistry& registry) {
  // EnemyDeathEffect stands for the whole group: once it is found, a second call adds nothing.
  if (registry.Find<EnemyDeathEffect>()) return;
  RegisterCombatTypes(registry);
  registry.Add<EnemyDeathEffect, DeathEffect>("EnemyDeathEffect");
  registry.Add<DisintegrationEffect>("DisintegrationEffect");
  registry.Add<DevidedModelController>("DevidedModelController");
  registry.Add<DevidedModelPart>("DevidedModelPart");
}

}  // namespace game
