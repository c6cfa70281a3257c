#include "game/flow/level_loader_so.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/data/loader.h"
#include "engine/data/read_context.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"

namespace game {
namespace {

// A stored value of the wrong kind or outside lo..hi reads as the default,
// with one log line; a missing one is stored as the default.
int ReadOrStore(const char* key, int lo, int hi, int defaultValue) {
  if (sb::Prefs::HasKey(key)) return sb::Prefs::Read(sb::Prefs::IntKey{key, lo, hi, defaultValue});
  sb::Prefs::SetInt(key, defaultValue);
  return defaultValue;
}

}  // namespace

void LevelLoaderSO::Reflect(sb::TypeBuilder<LevelLoaderSO>& t) {
  t.Field("_scenes", &LevelLoaderSO::_scenes)
      .Field("_loopFactor", &LevelLoaderSO::_loopFactor)
      .Method("ResetProgress", &LevelLoaderSO::ResetProgress);
  t.Check([](LevelLoaderSO& l, sb::ReadContext& ctx) {
    if (!(l._loopFactor >= 1 && l._loopFactor <= 10)) {
      ctx.SetField("_loopFactor");
      return ctx.FailMessage("must be between 1 and 10 (how much harder each loop's enemies are)");
    }
    ctx.SetField("_scenes");
    if (l._scenes.empty()) return ctx.FailMessage("lists no level scene");
    for (size_t i = 0; i < l._scenes.size(); ++i) {
      const int s = l._scenes[i];
      // Build index 0 is the main menu, never a level.
      if (s < 1 || s >= sb::BuildList::Count())
        return ctx.FailMessage("build index " + std::to_string(s) + " is not a level of build.json (1 to " +
                               std::to_string(sb::BuildList::Count() - 1) + ")");
      for (size_t k = 0; k < i; ++k)
        if (l._scenes[k] == s) return ctx.FailMessage("build index " + std::to_string(s) + " is listed twice");
    }
    return true;
  });
}

int LevelLoaderSO::Loop() const {
  if (!IsAllLevelsCompleted() || SceneCount() == 0) return 1;
  // Missions 1 to N are the first loop, N + 1 to 2N the second, and so on;
  // past the last level there is never a loop below the second.
  return std::max(2, (CurrentLevel() - 1) / SceneCount() + 1);
}

double LevelLoaderSO::LoopScale() const { return LoopScaleOf(Loop()); }

double LevelLoaderSO::LoopScaleOf(int loop) const {
  return std::min(std::pow(static_cast<double>(_loopFactor), std::max(loop, 1) - 1), kMaxLoopScale);
}

int LevelLoaderSO::CurrentLevel() const { return ReadOrStore(CURRENT_LEVEL_KEY, 1, INT_MAX, 1); }
void LevelLoaderSO::SetCurrentLevel(int value) { sb::Prefs::SetInt(CURRENT_LEVEL_KEY, value); }

// Past the number of levels is no position at all (a hand edit, or a store
// from a build with more levels): it reads as the start, not as "all done".
int LevelLoaderSO::UnlockedLevelIndex() const {
  return ReadOrStore(LAST_UNLOCKED_LEVEL_INDEX, 0, SceneCount(), 0);
}
void LevelLoaderSO::SetUnlockedLevelIndex(int value) {
  if (value < 0 || value > SceneCount()) return;
  sb::Prefs::SetInt(LAST_UNLOCKED_LEVEL_INDEX, value);
}

int LevelLoaderSO::LastPlayedSceneIndex() const {
  return ReadOrStore(LAST_PLAYED_SCENE_INDEX, 0, std::max(SceneCount() - 1, 0), 0);
}
void LevelLoaderSO::SetLastPlayedSceneIndex(int value) { sb::Prefs::SetInt(LAST_PLAYED_SCENE_INDEX, value); }

int LevelLoaderSO::ClampedUnlockedIndex() const { return std::clamp(UnlockedLevelIndex(), 0, SceneCount()); }

// "At or past the end" rather than "at the end": a store that outlived a
// shorter list of levels would otherwise index past it.
bool LevelLoaderSO::IsAllLevelsCompleted() const { return ClampedUnlockedIndex() == SceneCount(); }

int LevelLoaderSO::GetCurrentLevelIndex() {
  const int count = SceneCount();
  if (count == 0) {
    ReportNoScenes();
    return -1;
  }
  if (!IsAllLevelsCompleted()) return ClampedUnlockedIndex();
  if (count == 1) return 0;

  // Seeded by the mission number, so a mission replays the same pick from
  // the same last scene; drawing again on a repeat guarantees that a retry
  // after a death is a different scene. With count >= 2 the loop ends.
  sb::Random::InitState(static_cast<uint32_t>(CurrentLevel()));
  const int last = LastPlayedSceneIndex();
  int pick = sb::Random::Range(0, count);
  while (pick == last) pick = sb::Random::Range(0, count);
  SetLastPlayedSceneIndex(pick);
  return pick;
}

int LevelLoaderSO::NextLevelBuildIndex() {
  const int index = GetCurrentLevelIndex();
  return index < 0 ? -1 : _scenes[index];
}

int LevelLoaderSO::UnlockedLevelBuildIndex() const {
  if (_scenes.empty()) return -1;
  const int unlocked = ClampedUnlockedIndex();
  return IsAllLevelsCompleted() ? _scenes[unlocked - 1] : _scenes[unlocked];
}

void LevelLoaderSO::CompleteCurrentLevel() {
  // The level position and the mission number move together, or neither.
  sb::Prefs::Transaction finish;
  // The setter ignores the step past the last level, so the index stays there.
  SetUnlockedLevelIndex(ClampedUnlockedIndex() + 1);
  const int level = CurrentLevel();
  // The mission number grows without limit in play; saturating keeps a very
  // long career from wrapping to a negative mission.
  SetCurrentLevel(level == INT_MAX ? level : level + 1);
}

void LevelLoaderSO::ResetProgress() {
  sb::Prefs::Transaction reset;
  SetUnlockedLevelIndex(0);
  SetCurrentLevel(1);
}

void LevelLoaderSO::ReportNoScenes() const {
  sb::Log::Error("LevelLoaderSO '" + (Path().empty() ? Name() : Path()) + "': _scenes is empty, there is no level to load");
}

}  // namespace game
