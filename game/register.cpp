#include "engine/data/register_engine.h"
#include "game/game.h"

namespace game {

void RegisterGameTypes(sb::TypeRegistry& registry) {
  sb::RegisterEngineTypes(registry);
}

}  // namespace game
