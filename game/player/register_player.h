#pragma once
#include "engine/data/registry.h"

namespace game {

// The hero, his movement, animation, looks and ragdoll, and the clip-event helper.
void RegisterPlayerTypes(sb::TypeRegistry& registry);

}  // namespace game
