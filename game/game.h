#pragma once
// The game's entry points for the app and the tests.

#include <string>

#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace game {

// Registers every game type (and the engine's) for content files. Idempotent.
void RegisterGameTypes(sb::TypeRegistry& registry);

// How the current run stands, as the result screen would show it.
enum class RunResult { None, Win, Lose };  // None while playing

struct RunStatus {
  RunResult result = RunResult::None;
  int kills = 0;
  int money = 0;
  float health = 0;  // the hero's health left, as a fraction of his full health (0 to 1)
};
// The record lives on the world, so two worlds (two tests, a tool beside
// the game) keep their own.
RunStatus GetRunStatus(sb::World& world);

}  // namespace game
