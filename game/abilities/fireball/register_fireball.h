#pragma once
#include "engine/data/registry.h"

namespace game {

// The fireball ability, its projectile, the burn with its panic run and the
// hero model's anchors and emitter for the cast. Needs the combat contracts
// registered first (RegisterCombatTypes).
void RegisterFireballTypes(sb::TypeRegistry& registry);

}  // namespace game
