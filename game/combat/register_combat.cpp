/*
 * Adds the combat component types to the registry under fixed names, each derived type after the
 * base it is declared with.
 */
#include "game/combat/abbility.h"
#include "game/combat/abbility_target.h"
#include "game/combat/attack_flag_animations.h"
#include "game/combat/character_attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/combat/death_effect.h"
#include "game/combat/register_combat.h"

namespace game {

void RegisterCombatTypes(sb::TypeRegistry& registry) {
  // DamageReciever stands for the whole set: once it is found, a repeat call returns before adding
  // a type twice.
  if (registry.Find<DamageReciever>()) return;
  registry.Add<Attacker>("Attacker");
  registry.Add<CharacterAttacker, Attacker>("CharacterAttacker");
  registry.Add<DamageReciever>("DamageReciever").OnePerObject();
  registry.Add<Abbility, Attacker>("Abbility").OnePerObject();
  registry.Add<AbbilityTarget, DamageReciever>("AbbilityTarget");
  registry.Add<DeathEffect>("DeathEffect").OnePerObject();
  registry.Add<AttackFlagAnimations>("AttackFlagAnimations");
}

}  // namespace game
