#pragma once
#include "engine/data/registry.h"

namespace game {

// The damage model and the ability, target and death-effect contracts.
void RegisterCombatTypes(sb::TypeRegistry& registry);

}  // namespace game
