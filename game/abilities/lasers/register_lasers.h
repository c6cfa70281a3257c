#pragma once
#include "engine/data/registry.h"

namespace game {

// The lasers ability, its beam and the hero's anchor for it. Needs the
// combat contracts registered first (RegisterCombatTypes).
void RegisterLasersTypes(sb::TypeRegistry& registry);

}  // namespace game
