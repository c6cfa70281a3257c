/*
 * Checks how the level list turns saved progress into the next scene to load. Progress is held in
 * sb::Prefs: a mission number that keeps growing, an unlocked index that stops at the list's size,
 * and the last pick. While the index is inside the list, levels are offered in order; once it
 * reaches the size, GetCurrentLevelIndex picks from the mission number and the last pick, then
 * saves its choice. Reads can therefore write, so the order of calls in a test matters.
 */
#include "game/flow/level_loader_so.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/prefs.h"

namespace game {
namespace {

class LevelProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Log::SetSink([this](bool isError, std::string_view line) {
      if (isError) errors.emplace_back(line);
    });
    // Build indices 4 to 6 share no value with list positions 0 to 2, so a mix-up of the two shows
    // in the results.
    levels.SetScenes({4, 5, 6});
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to go before the fixture does.
    sb::Log::SetSink(nullptr);
    sb::Prefs::Close();
  }

  LevelLoaderSO levels;
  std::vector<std::string> errors;
};

TEST_F(LevelProgress, FreshInstallStoresMissionOneAndStartsAtTheFirstLevel) {
  // This must come before the first read, because CurrentLevel stores its default. The -1 fallback
  // below then tells a stored 1 from a missing key.
  EXPECT_FALSE(sb::Prefs::HasKey(game::LevelLoaderSO::CURRENT_LEVEL_KEY));
  EXPECT_EQ(levels.CurrentLevel(), 1);
  EXPECT_EQ(sb::Prefs::GetInt(game::LevelLoaderSO::CURRENT_LEVEL_KEY, -1), 1);
  EXPECT_EQ(levels.UnlockedLevelIndex(), 0);
  EXPECT_TRUE(sb::Prefs::HasKey(game::LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX));
  EXPECT_EQ(levels.LastPlayedSceneIndex(), 0);
  EXPECT_TRUE(sb::Prefs::HasKey(game::LevelLoaderSO::LAST_PLAYED_SCENE_INDEX));
  EXPECT_EQ(levels.NextLevelBuildIndex(), 4);
  EXPECT_EQ(levels.UnlockedLevelBuildIndex(), 4);
}

TEST_F(LevelProgress, ThreeLevelsInOrderThenRandomPicksThatNeverRepeatThePreviousPick) {
  for (int position = 0; position < 3; ++position) {
    EXPECT_FALSE(levels.IsAllLevelsCompleted());
    EXPECT_EQ(levels.CurrentLevel(), position + 1);
    EXPECT_EQ(levels.GetCurrentLevelIndex(), position);
    // Asking again (a retry after a death) offers the same level.
    EXPECT_EQ(levels.GetCurrentLevelIndex(), position);
    levels.CompleteCurrentLevel();
  }
  // Index 3 is the list's size, one past the last position, and stands for "all completed".
  // UnlockedLevelBuildIndex still answers with the last level, 6.
  EXPECT_EQ(sb::Prefs::GetInt(game::LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX, -1), 3);
  EXPECT_EQ(levels.CurrentLevel(), 4);
  EXPECT_TRUE(levels.IsAllLevelsCompleted());
  EXPECT_EQ(levels.UnlockedLevelBuildIndex(), 6);
  // Random mode never wrote the last pick during the ordered run.
  EXPECT_EQ(levels.LastPlayedSceneIndex(), 0);

  const int first = levels.GetCurrentLevelIndex();
  EXPECT_NE(first, 0);  // the default last pick is position 0
  EXPECT_EQ(levels.LastPlayedSceneIndex(), first);

  std::set<int> seen{first};
  int previous = first;
  for (int run = 0; run < 60; ++run) {
    // Two finishes, then a death and a retry of the same mission, and so on.
    if (run % 3 != 2) levels.CompleteCurrentLevel();
    // On every third run the mission number is unchanged, yet the pick still moves, because the
    // call before saved its own choice as the last pick.
    const int pick = levels.GetCurrentLevelIndex();
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, 3);
    EXPECT_NE(pick, previous) << "mission " << levels.CurrentLevel();
    EXPECT_EQ(levels.LastPlayedSceneIndex(), pick);
    seen.insert(pick);
    previous = pick;
  }
  EXPECT_EQ(seen.size(), 3u);
  // Finishing keeps the index at the end while the mission number grows.
  EXPECT_EQ(levels.UnlockedLevelIndex(), 3);
}

TEST_F(LevelProgress, SameMissionAndSameLastSceneGiveTheSamePick) {
  for (int i = 0; i < 3; ++i) levels.CompleteCurrentLevel();
  for (int mission = 4; mission < 30; ++mission) {
    levels.SetCurrentLevel(mission);
    for (int last = 0; last < 3; ++last) {
      levels.SetLastPlayedSceneIndex(last);
      const int pick = levels.GetCurrentLevelIndex();
      // The read above replaced the last pick with its own, so it is put back to ask the same
      // question twice.
      levels.SetLastPlayedSceneIndex(last);
      EXPECT_EQ(levels.GetCurrentLevelIndex(), pick);
      EXPECT_NE(pick, last);
    }
  }
}

// Leaving out the last pick leaves one candidate of two. The default last pick is position 0, so
// the picks go 1, 0, 1: scenes 8, 7, 8.
TEST_F(LevelProgress, WithTwoLevelsTheFirstRandomPickIsTheLastLevelAgain) {
  levels.SetScenes({7, 8});
  levels.CompleteCurrentLevel();
  levels.CompleteCurrentLevel();
  EXPECT_EQ(levels.NextLevelBuildIndex(), 8);
  EXPECT_EQ(levels.NextLevelBuildIndex(), 7);
  EXPECT_EQ(levels.NextLevelBuildIndex(), 8);
}

TEST_F(LevelProgress, ASingleLevelRepeatsForeverAndNeverWritesTheLastPick) {
  levels.SetScenes({9});
  for (int run = 0; run < 10; ++run) {
    EXPECT_EQ(levels.NextLevelBuildIndex(), 9);
    levels.CompleteCurrentLevel();
  }
  EXPECT_TRUE(levels.IsAllLevelsCompleted());
  EXPECT_EQ(levels.UnlockedLevelIndex(), 1);
  EXPECT_EQ(levels.CurrentLevel(), 11);
  EXPECT_EQ(levels.NextLevelBuildIndex(), 9);
  // HasKey is asked directly, since LastPlayedSceneIndex would store its default and create the
  // key.
  EXPECT_FALSE(sb::Prefs::HasKey(game::LevelLoaderSO::LAST_PLAYED_SCENE_INDEX));
}

TEST_F(LevelProgress, UnlockedIndexWritesOutsideTheListAreIgnored) {
  struct Case {
    int value;
    int stored;
  };
  for (Case c : {Case{-1, 0}, Case{4, 0}, Case{3, 3}, Case{0, 0}, Case{2, 2}}) {
    // Starting from 0 shows a refused write as an unchanged 0. The size itself, 3, is accepted,
    // while 4 is not.
    levels.SetUnlockedLevelIndex(0);
    levels.SetUnlockedLevelIndex(c.value);
    EXPECT_EQ(levels.UnlockedLevelIndex(), c.stored) << c.value;
  }
}

TEST_F(LevelProgress, ResetGoesBackToTheFirstLevelAndKeepsTheLastPick) {
  for (int i = 0; i < 3; ++i) levels.CompleteCurrentLevel();
  const int pick = levels.GetCurrentLevelIndex();
  levels.ResetProgress();
  EXPECT_EQ(levels.CurrentLevel(), 1);
  EXPECT_EQ(levels.UnlockedLevelIndex(), 0);
  EXPECT_EQ(levels.LastPlayedSceneIndex(), pick);
  // With the index back at 0 the levels run in order again, so the kept pick has no say and
  // position 0 gives scene 4.
  EXPECT_EQ(levels.NextLevelBuildIndex(), 4);
}

TEST_F(LevelProgress, AMissionNumberBelowOneReadsAsOneWithOneLogLineAndAFinishFixesIt) {
  // Written straight to the store, past the setter. The bad -3 reads as 1, so the finish below
  // stores 2 rather than -2.
  sb::Prefs::SetInt(game::LevelLoaderSO::CURRENT_LEVEL_KEY, -3);
  EXPECT_EQ(levels.CurrentLevel(), 1);
  EXPECT_EQ(levels.CurrentLevel(), 1);
  EXPECT_EQ(errors.size(), 1u);
  levels.CompleteCurrentLevel();
  EXPECT_EQ(levels.CurrentLevel(), 2);
  EXPECT_EQ(levels.UnlockedLevelIndex(), 1);
}

TEST_F(LevelProgress, TheMissionNumberSaturatesInsteadOfWrapping) {
  // This is the largest 32-bit int; one more would be signed overflow, which is undefined in C++.
  levels.SetCurrentLevel(2147483647);
  levels.CompleteCurrentLevel();
  EXPECT_EQ(levels.CurrentLevel(), 2147483647);
}

TEST_F(LevelProgress, AnEmptyLevelListOffersNoLevelAndSaysSo) {
  levels.SetScenes({});
  // With no scenes, -1 is the answer for positions and build indices alike, so a caller has to
  // check for it before loading.
  EXPECT_EQ(levels.GetCurrentLevelIndex(), -1);
  EXPECT_EQ(levels.NextLevelBuildIndex(), -1);
  EXPECT_EQ(levels.UnlockedLevelBuildIndex(), -1);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("_scenes is empty"), std::string::npos);
}

}  // namespace
}  // namespace game
