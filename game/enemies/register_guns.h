#pragma once
#include "engine/data/registry.h"

namespace game {

// Bullets and their pool, the impact burst, the gun and sniper attackers and
// the sniper's event emitter. Needs the combat and enemy types first.
void RegisterGunTypes(sb::TypeRegistry& registry);

}  // namespace game
