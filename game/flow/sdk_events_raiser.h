#pragma once
// SDKEventsRaiser: reports the start and the end of each level run to the
// analytics client as plain text events, and writes the same text to the
// log:
//
//   Level started: 3
//   Level finished: 3; Result: win; Time: 87
//
// The mission number is read once, when the component is created, so the
// end of a won run still names the level that was played after the finish
// has moved the progression on. Times are whole seconds of wall-clock time
// since the start report (pauses included). One in each level scene.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/flow/level_loader_so.h"

namespace game {

class SDKEventsRaiser : public sb::Component {
 public:
  // Remembers the moment and reports "Level started: <level>".
  void LevelStarted(int level);
  // Reports "Level finished: <level>; Result: <result>; Time: <time>".
  void LevelEnded(int level, std::string_view result, int time);
  // Whole seconds of wall-clock time since the start report, truncated;
  // before any start report, since the component was created.
  int PassLevelTime() const;

  int CurrentLevel() const { return _currentLevel; }
  void SetLevelLoaderSo(LevelLoaderSO* loader) { _levelLoaderSo.Reset(loader); }

  void OnCreate() override;
  // Subscribes to the hub's start, finish, death and exit.
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<SDKEventsRaiser>& t);

 private:
  static void Report(const std::string& text);

  sb::Ref<LevelLoaderSO> _levelLoaderSo;
  int _currentLevel = 0;
  double _startLevelTime = 0;  // wall clock, seconds
};

}  // namespace game
