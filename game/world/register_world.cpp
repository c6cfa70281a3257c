/*
 * Adds the level's component types to the registry it is handed, each under a string equal to its
 * class name; FinishPlatform also declares that it needs PlayerDetector, which is added before it.
 */
#include "game/world/register_world.h"

#include "game/player/camera_focus.h"
#include "game/world/elevator.h"
#include "game/world/finish_platform.h"
#include "game/world/path_guide.h"
#include "game/world/platform.h"
#include "game/world/player_detector.h"

namespace game {

void RegisterWorldTypes(sb::TypeRegistry& registry) {
  registry.Add<PlayerDetector>("PlayerDetector");
  registry.Add<Platform>("Platform");
  registry.Add<FinishPlatform>("FinishPlatform").Needs<PlayerDetector>();
  registry.Add<Elevator>("Elevator");
  registry.Add<PathGuide>("PathGuide");
  registry.Add<CameraFocus>("CameraFocus");
}

}  // namespace game
