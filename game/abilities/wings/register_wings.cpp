/*
 * Enters the wings ability's component types in the type registry, after the combat types they
 * build on.
 */
#include "game/abilities/wings/register_wings.h"

#include "game/abilities/wings/wind_effect_move.h"
#include "game/abilities/wings/wings_abbility.h"
#include "game/abilities/wings/wings_animations_controller.h"
#include "game/abilities/wings/wings_position.h"
#include "game/combat/register_combat.h"

namespace game {

void RegisterWingsTypes(sb::TypeRegistry& registry) {
  // WingsAbbility stands for the whole group, so a repeated call adds nothing twice.
  if (registry.Find<WingsAbbility>()) return;
  RegisterCombatTypes(registry);
  registry.Add<WingsAbbility, Abbility>("WingsAbbility");
  registry.Add<WingsAnimationsController, AttackFlagAnimations>("WingsAnimationsController");
  registry.Add<WingsPosition>("WingsPosition");
  registry.Add<WindEffectMove>("WindEffectMove");
}

}  // namespace game
