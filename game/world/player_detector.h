#pragma once
// PlayerDetector: the zone that notices the hero (a platform's arena, the
// finish platform).

#include "game/player/player_controller.h"
#include "game/world/component_detector.h"

namespace game {

class PlayerDetector : public ComponentDetector<PlayerController> {
 public:
  static void Reflect(sb::TypeBuilder<PlayerDetector>& t) { ReflectDetector(t); }
};

}  // namespace game
