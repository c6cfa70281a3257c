/*
 * Exposes the abstract Play to reflection; derived effects supply its body.
 */
#include "game/combat/death_effect.h"

#include "game/combat/abbility.h"

namespace game {

void DeathEffect::Reflect(sb::TypeBuilder<DeathEffect>& t) { t.Method("Play", &DeathEffect::Play); }

}  // namespace game
