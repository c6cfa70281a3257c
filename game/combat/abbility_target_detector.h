#pragma once
// AbbilityTargetDetector: a trigger or collision zone that reports the
// ability targets touching it. Nothing in code listens; listeners are
// attached per object in scene data.

#include "game/combat/abbility_target.h"
#include "game/world/component_detector.h"

namespace game {

class AbbilityTargetDetector : public ComponentDetector<AbbilityTarget> {
 public:
  static void Reflect(sb::TypeBuilder<AbbilityTargetDetector>& t) { ReflectDetector(t); }
};

}  // namespace game
