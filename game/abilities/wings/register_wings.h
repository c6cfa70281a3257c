#pragma once
#include "engine/data/registry.h"

namespace game {

// The wings ability, its animator driver, the hero's anchor for it and the
// wind effects' drift. Needs the combat contracts registered first
// (RegisterCombatTypes).
void RegisterWingsTypes(sb::TypeRegistry& registry);

}  // namespace game
