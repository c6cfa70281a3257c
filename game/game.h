#pragma once
// The game's entry points for the app and the tests.

#include <string>

#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace game {

// Registers every game type (and the engine's) for content files. Idempotent.
void RegisterGameTypes(sb::TypeRegistry& registry);

// How the current run stands, as the result screen would show it.
struct RunStatus {
  std::string result = "none";  // "none" while playing, then "win" or "lose"
  int kills = 0;
  int money = 0;
  float health = 0;  // the hero's health left, as a fraction of his full health (0 to 1)
};
RunStatus GetRunStatus(sb::World& world);

}  // namespace game
