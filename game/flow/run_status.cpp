#include "game/game.h"

namespace game {

RunStatus GetRunStatus(sb::World& world) {
  (void)world;
  return {};
}

}  // namespace game
