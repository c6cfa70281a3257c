/*
 * Checks that a finish raised on the event hub moves the saved level progress on by one, while a
 * death or an exit leaves it alone. The fixture puts a hub and a completer in one world and gives
 * the completer a list of three scenes; the tests raise events on the hub and read the outcome
 * from that list. A world step has to come first, since the completer starts listening in its
 * first frame.
 */
#include "game/flow/level_completer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "game/flow/game_events_holder.h"

namespace game {
namespace {

class LevelCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Log::SetSink([](bool, std::string_view) {});  // the bare hub reports its missing registry
    levels.SetScenes({1, 2, 3});
    hub = world.ActiveScene().CreateObject("Hub").AddComponent<GameEventsHolder>();
    completer = world.ActiveScene().CreateObject("Completer").AddComponent<LevelCompleter>();
    completer->SetLevelLoaderSO(&levels);
  }
  void TearDown() override {
    sb::Log::SetSink(nullptr);
    sb::Prefs::Close();
  }

  LevelLoaderSO levels;
  sb::World world;
  GameEventsHolder* hub = nullptr;
  LevelCompleter* completer = nullptr;
};

TEST_F(LevelCompletion, TheFinishAdvancesTheProgressOnceItsFirstFrameHasRun) {
  hub->PlayerFinishedRaise();  // before the completer's first frame: not yet listening
  EXPECT_EQ(levels.UnlockedLevelIndex(), 0);
  world.Step(1 / 60.0f);
  hub->PlayerFinishedRaise();
  EXPECT_EQ(levels.UnlockedLevelIndex(), 1);
  EXPECT_EQ(levels.CurrentLevel(), 2);
}

TEST_F(LevelCompletion, ADeathOrAnExitChangesNothing) {
  world.Step(1 / 60.0f);
  hub->PlayerDied.Invoke();
  hub->PlayerExitRaise();
  EXPECT_EQ(levels.UnlockedLevelIndex(), 0);
  EXPECT_EQ(levels.CurrentLevel(), 1);
}

TEST_F(LevelCompletion, ADestroyedCompleterNoLongerCounts) {
  world.Step(1 / 60.0f);
  sb::Destroy(completer->GetGameObject());
  // A frame passes before the raise, so this does not cover a finish raised in the same frame as
  // the destroy.
  world.Step(1 / 60.0f);
  hub->PlayerFinishedRaise();
  EXPECT_EQ(levels.UnlockedLevelIndex(), 0);
}

}  // namespace
}  // namespace game
