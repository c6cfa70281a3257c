#pragma once
// Content-file types of the level's screens: the showable elements and their
// switcher, the touch button, the safe-area fitter and the platform markers.

#include "engine/data/registry.h"

namespace game {

void RegisterScreenTypes(sb::TypeRegistry& registry);

}  // namespace game
