/*
 * Adds the lasers components to a type registry by name, with the combat types going in first.
 */
#include "game/abilities/lasers/register_lasers.h"

#include "game/abilities/lasers/laser.h"
#include "game/abilities/lasers/lasers_abbility.h"
#include "game/abilities/lasers/lasers_position.h"
#include "game/combat/register_combat.h"

namespace game {

void RegisterLasersTypes(sb::TypeRegistry& registry) {
  // Finding LasersAbbility means an earlier call has done the work.
  if (registry.Find<LasersAbbility>()) return;
  RegisterCombatTypes(registry);
  registry.Add<LasersAbbility, Abbility>("LasersAbbility");
  registry.Add<Laser>("Laser");
  registry.Add<LasersPosition>("LasersPosition");
}

}  // namespace game
