#pragma once
#include "engine/data/registry.h"

namespace game {

// The on-screen joystick and the haptics toggle.
void RegisterHeroUiTypes(sb::TypeRegistry& registry);

}  // namespace game
