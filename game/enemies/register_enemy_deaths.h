#pragma once
#include "engine/data/registry.h"

namespace game {

// The enemy death effect, the dissolving model and the pre-cut model.
// Needs the combat contracts registered first (RegisterCombatTypes).
void RegisterEnemyDeathTypes(sb::TypeRegistry& registry);

}  // namespace game
