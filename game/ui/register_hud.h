#pragma once

#include "engine/data/registry.h"

namespace game {

// Health bars, their presenters and billboards, and the enemy markers.
void RegisterHudTypes(sb::TypeRegistry& registry);

}  // namespace game
