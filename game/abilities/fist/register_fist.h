#pragma once

#include "engine/data/registry.h"

namespace game {

// The fist punch ability, its effect pool, the hero model's landing events
// and hand anchors, and the stun.
void RegisterFistTypes(sb::TypeRegistry& registry);

}  // namespace game
