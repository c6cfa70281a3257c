/*
 * Checks which build index a loader requests for a level, a fixed scene, the menu or an exit, and
 * what each does to the saved progress. The loader asks the level list for the next scene and
 * hands the request to the world, which carries it out in the next step; the fixture's scene
 * builder then records the index. Tests therefore call the loader, run a frame and compare the
 * record.
 */
#include "game/flow/level_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"

namespace game {
namespace {

// A world whose scene loads are recorded (and build empty scenes).
class LevelLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Log::SetSink([](bool, std::string_view) {});
    levels.SetScenes({3, 4, 5});
    // Returning true without adding objects makes each load succeed with an empty scene, so the
    // build index is all that a load leaves to check.
    world.SetSceneBuilder([this](sb::Scene&, int buildIndex, std::string&) {
      loaded.push_back(buildIndex);
      return true;
    });
    loader = world.ActiveScene().CreateObject("Loader").AddComponent<LevelLoader>();
    loader->SetLoaderSO(&levels);
  }
  void TearDown() override {
    sb::Log::SetSink(nullptr);
    sb::Prefs::Close();
  }
  // Runs the frame in which a requested load takes effect.
  void Frame() { world.Step(1 / 60.0f); }

  LevelLoaderSO levels;
  sb::World world;
  LevelLoader* loader = nullptr;
  std::vector<int> loaded;
};

TEST_F(LevelLoading, LoadLevelTakesTheProgressionsNextLevelAfterTheFrame) {
  loader->LoadLevel();
  EXPECT_TRUE(loaded.empty());
  Frame();
  EXPECT_EQ(loaded, std::vector<int>{3});
}

TEST_F(LevelLoading, DyingAndRetryingInOrderLoadsTheSameLevelAndKeepsTheMission) {
  levels.CompleteCurrentLevel();
  for (int retry = 0; retry < 3; ++retry) {
    // A load replaces the active scene and the loader in it, so each retry makes a new one in the
    // scene that is active now. One finish puts the progress at position 1, which is scene 4 every
    // time.
    auto& go = world.ActiveScene().CreateObject("Loader");
    auto* l = go.AddComponent<LevelLoader>();
    l->SetLoaderSO(&levels);
    l->LoadLevel();
    Frame();
  }
  EXPECT_EQ(loaded, (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(levels.CurrentLevel(), 2);
}

TEST_F(LevelLoading, AFixedSceneIndexLoadsRegardlessOfProgress) {
  levels.CompleteCurrentLevel();
  // This is a build index, not a position in the list: 5 loads scene 5, although the progress
  // points at scene 4.
  loader->SetSceneIndexToLoad(5);
  loader->LoadLevel();
  Frame();
  EXPECT_EQ(loaded, std::vector<int>{5});
  EXPECT_EQ(levels.UnlockedLevelIndex(), 1);
}

TEST_F(LevelLoading, ExitRequestsTheMenuThenCallsItsListenersInTheLevelScene) {
  sb::Scene* level = &world.ActiveScene();
  bool pendingWhenCalled = false;
  sb::Scene* sceneWhenCalled = nullptr;
  loader->OnExitToMenu.Add(loader, [&] {
    pendingWhenCalled = world.HasPendingLoad();
    sceneWhenCalled = &world.ActiveScene();
  });
  loader->Exit();
  // Both values were taken inside the listener, before the frame that swaps the scene: the request
  // is already made, but the level is still the active scene.
  EXPECT_TRUE(pendingWhenCalled);
  EXPECT_EQ(sceneWhenCalled, level);
  Frame();
  EXPECT_EQ(loaded, std::vector<int>{0});
}

TEST_F(LevelLoading, LoadMenuLoadsBuildIndexZeroAndChangesNoProgress) {
  levels.CompleteCurrentLevel();
  loader->LoadMenu();
  Frame();
  EXPECT_EQ(loaded, std::vector<int>{0});
  EXPECT_EQ(levels.UnlockedLevelIndex(), 1);
  EXPECT_EQ(levels.CurrentLevel(), 2);
}

TEST_F(LevelLoading, EnteringANegativeIndexResetsTheProgressAndLeavesZero) {
  levels.CompleteCurrentLevel();
  levels.CompleteCurrentLevel();
  // A negative value acts as a reset command and is not kept. The two finishes before it make the
  // reset visible, from index 2 and mission 3 back to 0 and 1.
  loader->SetSceneIndexToLoad(-1);
  EXPECT_EQ(loader->SceneIndexToLoad(), 0);
  EXPECT_EQ(levels.UnlockedLevelIndex(), 0);
  EXPECT_EQ(levels.CurrentLevel(), 1);
}

TEST_F(LevelLoading, AnEmptyLevelListLoadsNothing) {
  levels.SetScenes({});
  loader->LoadLevel();
  Frame();
  EXPECT_TRUE(loaded.empty());
  // The -1 that an empty list gives is not passed on as a request, so nothing waits for a later
  // frame either.
  EXPECT_FALSE(world.HasPendingLoad());
}

}  // namespace
}  // namespace game
