/*
 * Enters the tentacle ability's component types in the type registry, with the combat types put in
 * ahead of them.
 */
#include "game/abilities/tentacles/register_tentacles.h"

#include "game/abilities/tentacles/mechanical_disarmer.h"
#include "game/abilities/tentacles/tentacle.h"
#include "game/abilities/tentacles/tentacle_animations_controller.h"
#include "game/abilities/tentacles/tentacle_punch_effect_player.h"
#include "game/abilities/tentacles/tentacles.h"
#include "game/abilities/tentacles/tentacles_position.h"
#include "game/combat/register_combat.h"

namespace game {

void RegisterTentaclesTypes(sb::TypeRegistry& registry) {
  // Tentacles stands for the whole group: once it is found, a repeated call returns before it adds
  // a type twice.
  if (registry.Find<Tentacles>()) return;
  // Abbility and AttackFlagAnimations serve as bases below, so the combat types have to come
  // first.
  RegisterCombatTypes(registry);
  registry.Add<Tentacles, Abbility>("Tentacles");
  registry.Add<Tentacle>("Tentacle");
  registry.Add<TentacleAnimationsController, AttackFlagAnimations>("TentacleAnimationsController");
  registry.Add<TentaclePunchEffectPlayer>("TentaclePunchEffectPlayer");
  registry.Add<MechanicalDisarmer>("MechanicalDisarmer");
  registry.Add<TentaclesPosition>("TentaclesPosition");
}

}  // namespace game
