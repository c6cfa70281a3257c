#pragma once
#include "engine/data/registry.h"

namespace game {

// Platforms and their detectors, the finish platform, the elevator and the
// camera focus that follows it.
void RegisterWorldTypes(sb::TypeRegistry& registry);

}  // namespace game
