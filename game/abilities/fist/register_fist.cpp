/*
 * Adds the fist components to a type registry under their string names, after the combat types,
 * and does so once per registry.
 */
#include "game/abilities/fist/register_fist.h"

#include "game/abilities/fist/fist_animations_event_emmiter.h"
#include "game/abilities/fist/fist_punch_abbility.h"
#include "game/abilities/fist/fist_punch_effect_player.h"
#include "game/abilities/fist/fist_punch_position.h"
#include "game/abilities/fist/stun.h"
#include "game/combat/register_combat.h"

namespace game {

void RegisterFistTypes(sb::TypeRegistry& registry) {
  // FistPunchAbbility stands for the whole set: once it is found, a repeated call returns before
  // anything is added twice.
  if (registry.Find<FistPunchAbbility>()) return;
  RegisterCombatTypes(registry);
  registry.Add<FistPunchAbbility, Abbility>("FistPunchAbbility");
  registry.Add<FistPunchEffectPlayer>("FistPunchEffectPlayer");
  registry.Add<FistAnimationsEventEmmiter>("FistAnimationsEventEmmiter");
  registry.Add<FistPunchPosition>("FistPunchPosition");
  registry.Add<Stun>("Stun");
}

}  // namespace game
