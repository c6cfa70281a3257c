#pragma once
#include "engine/data/registry.h"

namespace game {

// The tentacles ability, its tentacles, their animator driver and strike
// flash, the mechanical tentacle's disarmer and the hero's anchor for them.
// Needs the combat contracts registered first (RegisterCombatTypes).
void RegisterTentaclesTypes(sb::TypeRegistry& registry);

}  // namespace game
