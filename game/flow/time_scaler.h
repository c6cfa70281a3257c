#pragma once
// TimeScaler: pauses and resumes the game through the process-wide time
// scale, which every scaled wait, tween, animation and physics step follows,
// and announces both. The left and right arrow keys are developer aids that
// step the scale by 0.25 without any event.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class TimeScaler : public sb::Component {
 public:
  static constexpr float kDeveloperStep = 0.25f;

  sb::Event<> Paused;
  sb::Event<> Resumed;

  // Time scale 0, then Paused; no check for being paused already.
  void Pause();
  // Time scale 1 whatever the developer keys had set, then Resumed.
  void Resume();

  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<TimeScaler>& t);
};

}  // namespace game
