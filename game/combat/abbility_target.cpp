/*
 * Registers the sort order as data and both reactions by name; being virtual, they run the
 * concrete target's version.
 */
#include "game/combat/abbility_target.h"

#include "game/combat/abbility.h"

namespace game {

void AbbilityTarget::Reflect(sb::TypeBuilder<AbbilityTarget>& t) {
  t.Field("attackSortOrder", &AbbilityTarget::attackSortOrder)
      .Method("TakeAttack", &AbbilityTarget::TakeAttack)
      .Method("Die", &AbbilityTarget::Die);
}

}  // namespace game
