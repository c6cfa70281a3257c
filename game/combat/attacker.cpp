/*
 * Reflects StopAttack alone; Damage and Attack are left to concrete attackers.
 */
#include "game/combat/attacker.h"

namespace game {

void Attacker::Reflect(sb::TypeBuilder<Attacker>& t) { t.Method("StopAttack", &Attacker::StopAttack); }

}  // namespace game
