#pragma once
#include "engine/data/registry.h"

namespace game {

// The hub, the registry, designer game events, the time scaler and the kill zone.
void RegisterFlowTypes(sb::TypeRegistry& registry);

}  // namespace game
