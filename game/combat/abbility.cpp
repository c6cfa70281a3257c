#include "game/combat/abbility.h"

namespace game {

void Abbility::Reflect(sb::TypeBuilder<Abbility>& t) {
  // "Attack" without an argument is the loop's poke; the registry names
  // methods by name alone, so the hit with a receiver stays code-only here.
  t.Method("Attack", &Abbility::AttackOnce)
      .Method("FindPosition", &Abbility::FindPosition)
      .Method("Hide", &Abbility::Hide);
}

}  // namespace game
