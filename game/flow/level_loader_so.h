#pragma once
// LevelLoaderSO: the level progression, shared by the menu and every level.
//
// The level scenes are played in the order of _scenes; once every one has
// been finished, each mission picks one at random, never the scene of the
// previous random pick. Progress lives in three persisted integers, read
// from and written to Prefs on every access: nothing is cached here.
//
//   "current_level"              mission number, from 1, +1 per finished level
//   "last_unlocked_level_index"  position in _scenes of the next level in order;
//                                _scenes.size() once every level is finished
//   "last_played_scene_index"    position chosen by the last random pick
//
// Reading an absent key stores its default (1, 0, 0) and returns it.

#include <vector>

#include "engine/data/assets.h"
#include "engine/data/registry.h"

namespace game {

class LevelLoaderSO : public sb::Asset {
 public:
  static constexpr const char* CURRENT_LEVEL_KEY = "current_level";
  static constexpr const char* LAST_UNLOCKED_LEVEL_INDEX = "last_unlocked_level_index";
  static constexpr const char* LAST_PLAYED_SCENE_INDEX = "last_played_scene_index";

  static void Reflect(sb::TypeBuilder<LevelLoaderSO>& t);

  // The mission number shown to the player and reported to analytics.
  int CurrentLevel() const;
  void SetCurrentLevel(int value);
  // A write outside 0..SceneCount() is ignored.
  int UnlockedLevelIndex() const;
  void SetUnlockedLevelIndex(int value);
  int LastPlayedSceneIndex() const;
  void SetLastPlayedSceneIndex(int value);

  bool IsAllLevelsCompleted() const;
  // Loops: the first pass through the levels is loop 1; once every level is
  // finished, missions go on in loops of SceneCount() (missions N + 1 to 2N
  // are loop 2). Each loop's enemies have _loopFactor times the health and
  // damage of the loop before: LoopScale() is _loopFactor^(Loop() - 1),
  // never above kMaxLoopScale.
  static constexpr double kMaxLoopScale = 1000.0;
  int Loop() const;
  double LoopScale() const;
  double LoopScaleOf(int loop) const;
  float LoopFactor() const { return _loopFactor; }
  void SetLoopFactor(float factor) { _loopFactor = factor; }
  // Position in _scenes of the level to play now; -1 when _scenes is empty.
  // In random mode this draws (seeding the global Random with CurrentLevel)
  // and stores the pick, so each call is a new pick.
  int GetCurrentLevelIndex();
  // Build index of the level to play now (a pick, see above); -1 when there is none.
  int NextLevelBuildIndex();
  // Build index of the furthest level reached; -1 when there is none.
  int UnlockedLevelBuildIndex() const;

  // A finished level: the next one in order (until all are done) and the next mission.
  void CompleteCurrentLevel();
  // Back to the first level and mission 1; the last random pick is kept.
  void ResetProgress();

  const std::vector<int>& Scenes() const { return _scenes; }
  int SceneCount() const { return static_cast<int>(_scenes.size()); }
  // For assets made in code (tests, tools).
  void SetScenes(std::vector<int> scenes) { _scenes = std::move(scenes); }

 private:
  // The stored position of the next level, brought into 0..SceneCount():
  // a store written for a longer list of levels (or damaged) must not index
  // past the list.
  int ClampedUnlockedIndex() const;
  void ReportNoScenes() const;

  std::vector<int> _scenes;  // build indices of the level scenes, in playing order
  float _loopFactor = 1.25f;
};

}  // namespace game
