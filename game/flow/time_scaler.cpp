#include "game/flow/time_scaler.h"

#include "engine/core/world.h"
#include "engine/time/time.h"

namespace game {

void TimeScaler::Pause() {
  sb::Time::SetTimeScale(0);
  Paused.Invoke();
}

void TimeScaler::Resume() {
  sb::Time::SetTimeScale(1);
  Resumed.Invoke();
}

void TimeScaler::OnUpdate() {
  const sb::Input& input = GetWorld().GetInput();
  if (input.KeyPressed(sb::Key::Left)) {
    // A step below 0 is dropped rather than clamped, so the scale only ever
    // takes multiples of the step.
    const float slower = sb::Time::TimeScale() - kDeveloperStep;
    if (slower >= 0) sb::Time::SetTimeScale(slower);
  }
  if (input.KeyPressed(sb::Key::Right)) sb::Time::SetTimeScale(sb::Time::TimeScale() + kDeveloperStep);
}

void TimeScaler::Reflect(sb::TypeBuilder<TimeScaler>& t) {
  t.Field("Paused", &TimeScaler::Paused)
      .Field("Resumed", &TimeScaler::Resumed)
      .Method("Pause", &TimeScaler::Pause)
      .Method("Resume", &TimeScaler::Resume);
}

}  // namespace game
