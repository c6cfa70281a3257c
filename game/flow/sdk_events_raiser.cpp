#include "game/flow/sdk_events_raiser.h"

#include "engine/core/game_object.h"
#include "engine/services/analytics.h"
#include "engine/services/log.h"
#include "engine/time/wall_clock.h"
#include "game/flow/game_events_holder.h"

namespace game {

void SDKEventsRaiser::OnCreate() {
  // An end without a start (a scene left before the first touch) still
  // gets a sensible time rather than seconds since 1970.
  _startLevelTime = sb::WallClock::Now();
  if (!_levelLoaderSo) {
    sb::Log::Error("SDKEventsRaiser on '" + GetGameObject().Name() + "': _levelLoaderSo is not set");
    return;
  }
  _currentLevel = _levelLoaderSo->CurrentLevel();
}

void SDKEventsRaiser::OnFirstFrame() {
  GameEventsHolder* hub = GameEventsHolder::Instance();
  if (!hub) {
    sb::Log::Error("SDKEventsRaiser on '" + GetGameObject().Name() + "': the scene has no GameEventsHolder");
    return;
  }
  hub->GameplayStarted.Add(this, [this] { LevelStarted(_currentLevel); });
  hub->PlayerFinished.Add(this, [this] { LevelEnded(_currentLevel, "win", PassLevelTime()); });
  hub->PlayerDied.Add(this, [this] { LevelEnded(_currentLevel, "lose", PassLevelTime()); });
  hub->PlayerExited.Add(this, [this] { LevelEnded(_currentLevel, "leave", PassLevelTime()); });
}

void SDKEventsRaiser::LevelStarted(int level) {
  _startLevelTime = sb::WallClock::Now();
  Report("Level started: " + std::to_string(level));
}

void SDKEventsRaiser::LevelEnded(int level, std::string_view result, int time) {
  Report("Level finished: " + std::to_string(level) + "; Result: " + std::string(result) +
         "; Time: " + std::to_string(time));
}

int SDKEventsRaiser::PassLevelTime() const {
  double seconds = sb::WallClock::Now() - _startLevelTime;
  // A clock set back during the run is not a negative run.
  if (seconds <= 0) return 0;
  if (seconds >= 2147483647.0) return 2147483647;
  return static_cast<int>(seconds);
}

void SDKEventsRaiser::Report(const std::string& text) {
  // The client keeps what it could not deliver and says so once; the run
  // goes on either way.
  sb::Analytics::ReportEvent(text);
  sb::Analytics::Send();
  sb::Log::Info(text);
}

void SDKEventsRaiser::Reflect(sb::TypeBuilder<SDKEventsRaiser>& t) {
  t.Field("_levelLoaderSo", &SDKEventsRaiser::_levelLoaderSo);
}

}  // namespace game
