#pragma once
#include "engine/data/registry.h"

namespace game {

// The main menu: cards and their purchase, floating texts, the picker and its
// swipers, the menu hero and the moving scenery.
void RegisterMenuTypes(sb::TypeRegistry& registry);

}  // namespace game
