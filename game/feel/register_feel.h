#pragma once

#include "engine/data/registry.h"

namespace game {

// The fight's feel: the level's HitFeel service and the characters' DamageFeedback.
void RegisterFeelTypes(sb::TypeRegistry& registry);

}  // namespace game
