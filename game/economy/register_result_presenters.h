#pragma once
// Content-file types of the result screen's presenters.

#include "engine/data/registry.h"

namespace game {

void RegisterResultPresenterTypes(sb::TypeRegistry& registry);

}  // namespace game
