/*
 * Passes itself to the receiver, which calls back Damage for the roll; a null receiver is skipped
 * without raising Attacked.
 */
#include "game/combat/character_attacker.h"

#include "game/combat/damage_reciever.h"

namespace game {

void CharacterAttacker::Attack(DamageReciever* damageReciever) {
  if (!damageReciever) return;
  damageReciever->TakeDamage(this);
  Attacked.Invoke();
}

void CharacterAttacker::Reflect(sb::TypeBuilder<CharacterAttacker>& t) {
  t.Field("_damage", &CharacterAttacker::_damage)
      .Field("Attacked", &CharacterAttacker::Attacked)
      .Method("Attack", &CharacterAttacker::Attack);
}

}  // namespace game
