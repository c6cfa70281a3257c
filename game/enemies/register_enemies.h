#pragma once
#include "engine/data/registry.h"

namespace game {

// The enemy controller, movement, animations, attackers, the punch flash,
// the disarmer and the enemy's ability target. Needs the combat types first.
void RegisterEnemyTypes(sb::TypeRegistry& registry);

}  // namespace game
