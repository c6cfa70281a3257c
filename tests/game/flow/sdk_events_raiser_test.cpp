// The analytics reports of level runs in the real first level, played as
// mission 3 on a wall clock the tests move by hand: the start at the first
// touch, the ends of a win, a death after a paused minute and a leave
// through the pause menu, and a data folder that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/loader.h"
#include "engine/services/analytics.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "game/combat/damage_reciever.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/level_loader_so.h"
#include "game/flow/references_holder.h"
#include "game/flow/sdk_events_raiser.h"
#include "game/player/player_controller.h"
#include "game/world/level_fixture.h"

namespace {

struct LevelReports : ::testing::Test {
  void SetUp() override {
    world_test::RegisterTypes();
    sb::Time::SetTimeScale(1);
    sb::Screen::Reset();
    sb::Prefs::OpenInMemory();
    sb::Prefs::SetInt(game::LevelLoaderSO::CURRENT_LEVEL_KEY, 3);
    sb::Analytics::Reset();
    sb::WallClock::Set(1'000'000);
    sb::Log::SetSink([this](bool isError, std::string_view line) {
      log.push_back((isError ? "E " : "I ") + std::string(line));
    });
    sb::InstallSceneBuilder(world);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(1, &error)) << error;
    Step();
    killer = world.ActiveScene().CreateObject("Test Killer").AddComponent<world_test::FixedAttacker>();
  }
  void TearDown() override {
    world.NewScene("empty");
    sb::Log::SetSink(nullptr);
    sb::WallClock::Reset();
    sb::Analytics::Reset();
    sb::DataFolder::Set({});
    sb::Time::SetTimeScale(1);
    sb::Prefs::Close();
  }
  void Step(int frames = 1) { world.StepFrames(frames, world_test::kFrame); }
  // A tap at the centre of a level UI element, as a finger would do it.
  // Waits for the element to come in first: buttons slide and panels grow.
  void Tap(const std::string& path) {
    Step(40);
    sb::GameObject* go = world.ActiveScene().Find("Level UI/" + path);
    ASSERT_NE(go, nullptr) << path;
    auto& rt = static_cast<sb::RectTransform&>(go->GetTransform());
    sb::Canvas* canvas = nullptr;
    for (sb::Transform* t = &rt; t && !canvas; t = t->Parent()) canvas = t->GetGameObject().GetComponent<sb::Canvas>();
    const sb::Vec2 at = canvas->CanvasToScreen(rt.CanvasRect().Center());
    world.GetInput().InjectPointerDown(at);
    Step();
    world.GetInput().InjectPointerUp(at);
    Step();
  }
  // The first touch: a finger held for a frame on the empty screen.
  void FirstTouch() {
    world.GetInput().InjectPointerDown({270, 300});
    Step();
    world.GetInput().InjectPointerUp();
    Step(30);  // the pause button slides in
  }
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const sb::AnalyticsEvent& e : sb::Analytics::Sent()) out.push_back(e.name);
    return out;
  }
  int Count(const std::string& line) { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

  sb::World world;
  world_test::FixedAttacker* killer = nullptr;
  std::vector<std::string> log;
};

TEST_F(LevelReports, AWinEightySevenPointNineSecondsAfterTheFirstTouchReportsEightySevenForTheLevelPlayed) {
  Step(30);
  EXPECT_TRUE(Sent().empty()) << "nothing before the first touch";
  FirstTouch();
  ASSERT_EQ(Sent(), std::vector<std::string>{"Level started: 3"});
  EXPECT_TRUE(sb::Analytics::Pending().empty()) << "sent at once";
  EXPECT_EQ(Count("I Level started: 3"), 1);
  sb::WallClock::Advance(87.9);
  game::GameEventsHolder::Instance()->PlayerFinishedRaise();
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "Level finished: 3; Result: win; Time: 87");
  EXPECT_EQ(Count("I Level finished: 3; Result: win; Time: 87"), 1);
  EXPECT_EQ(sb::Prefs::GetInt(game::LevelLoaderSO::CURRENT_LEVEL_KEY), 4) << "the finish moved the mission on";
}

TEST_F(LevelReports, APausedMinuteCountsInTheTimeOfADeath) {
  FirstTouch();
  sb::WallClock::Advance(4.5);
  Tap("Gameplay Canvas/Safe Area/Pause Button");
  ASSERT_EQ(sb::Time::TimeScale(), 0);
  sb::WallClock::Advance(60);
  Step(30);
  Tap("Pause Canvas/Panel/Resume Button");
  ASSERT_EQ(sb::Time::TimeScale(), 1);
  sb::WallClock::Advance(1);
  killer->damage = 100000;
  game::ReferencesHolder::Instance()->Player()->DamageReciever()->TakeDamage(killer);
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "Level finished: 3; Result: lose; Time: 65");
}

TEST_F(LevelReports, LeavingThroughThePauseMenuReportsLeaveWithTheMissionLeft) {
  FirstTouch();
  sb::WallClock::Advance(12.25);
  Tap("Gameplay Canvas/Safe Area/Pause Button");
  Tap("Pause Canvas/Panel/Menu Button");
  ASSERT_GE(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], "Level finished: 3; Result: leave; Time: 12");
  Step(3);  // the menu comes up
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(world.ActiveScene().BuildIndex(), 0);
}

TEST_F(LevelReports, AFolderThatCannotBeWrittenIsLoggedOnceAndTheRunGoesOn) {
  const std::string blocked = testing::TempDir() + "/skybrawl-analytics-blocked";
  std::filesystem::remove_all(blocked);
  std::ofstream(blocked) << "a file where the data folder should be";
  sb::DataFolder::Set(blocked);
  FirstTouch();
  Step(60);
  sb::WallClock::Advance(20);
  game::GameEventsHolder::Instance()->PlayerFinishedRaise();
  Step(60);
  int errors = 0;
  for (const std::string& line : log) errors += line.rfind("E analytics:", 0) == 0;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(Count("I Level started: 3"), 1) << "the log still has the texts";
  EXPECT_EQ(Count("I Level finished: 3; Result: win; Time: 20"), 1);
  EXPECT_EQ(sb::Analytics::Pending().size(), 2u) << "kept for a later send";
  std::filesystem::remove_all(blocked);
}

}  // namespace
