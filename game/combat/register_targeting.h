#pragma once
#include "engine/data/registry.h"

namespace game {

// The ability catalogue and switcher, the target finders and detector, the
// item target with its death, and the push effect. Needs the combat
// contracts registered first (RegisterCombatTypes).
void RegisterTargetingTypes(sb::TypeRegistry& registry);

}  // namespace game
