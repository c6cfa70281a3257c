#pragma once
// Registers the level progression types (LevelLoaderSO, LevelLoader, LevelCompleter).

#include "engine/data/registry.h"

namespace game {

void RegisterLevelTypes(sb::TypeRegistry& registry);

}  // namespace game
