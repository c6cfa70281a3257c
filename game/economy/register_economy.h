#pragma once
// Registers the economy types (wallet, rewards, formatter-backed presenters).

#include "engine/data/registry.h"

namespace game {

void RegisterEconomyTypes(sb::TypeRegistry& registry);

}  // namespace game
