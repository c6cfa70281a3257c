/*
 * Adds the fireball types to the type registry under their text names, after the combat types they
 * build on.
 */
#include "game/abilities/fireball/register_fireball.h"

#include "game/abilities/fireball/burn.h"
#include "game/abilities/fireball/burn_mover.h"
#include "game/abilities/fireball/fireball.h"
#include "game/abilities/fireball/fireball_abbility.h"
#include "game/abilities/fireball/fireball_animation_events_emmiter.h"
#include "game/abilities/fireball/fireball_position.h"
#include "game/combat/register_combat.h"

namespace game {

void RegisterFireballTypes(sb::TypeRegistry& registry) {
  // FireballAbbility stands for the whole group, so a repeated call adds nothing twice.
  if (registry.Find<FireballAbbility>()) return;
  // Comes first because the entries below name Abbility and Attacker as bases.
  RegisterCombatTypes(registry);
  registry.Add<FireballAbbility, Abbility>("FireballAbbility");
  registry.Add<Fireball>("Fireball");
  registry.Add<Burn, Attacker>("Burn");
  registry.Add<BurnMover>("BurnMover");
  registry.Add<FireballAnimationEventsEmmiter>("FireballAnimationEventsEmmiter");
  registry.Add<FireballPosition>("FireballPosition");
}

}  // namespace game
