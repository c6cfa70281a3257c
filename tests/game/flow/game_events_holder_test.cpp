/*
 * Tests the scene-wide hub that turns input, the hero's death, pausing and leaving the level into
 * events others can subscribe to. The hub and the reference registry are reached through static
 * instances that exist as long as their scene does, so a level has to be built before subscribing.
 * The hub gets its sources through the registry, and without them it stays silent.
 */
#include <gtest/gtest.h>

#include "game/combat/damage_reciever.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/level_loader.h"
#include "game/flow/references_holder.h"
#include "game/flow/time_scaler.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"
#include "game/player/hero_fixture.h"

namespace {

using hero_test::HeroLevel;

struct Hub : HeroLevel {
  game::GameEventsHolder& hub() { return *game::GameEventsHolder::Instance(); }
  game::ReferencesHolder& refs() { return *game::ReferencesHolder::Instance(); }
  // Stores the frame number of each start, so a test can check both how often the event came and
  // in which frame.
  void CountStarts() {
    hub().GameplayStarted.Add(nullptr, [this] { starts.push_back(sb::Time::FrameCount()); });
  }
  std::vector<uint64_t> starts;
};

TEST_F(Hub, PublishesItselfAndTheRegistryWhenCreated) {
  Build();
  ASSERT_NE(game::GameEventsHolder::Instance(), nullptr);
  ASSERT_NE(game::ReferencesHolder::Instance(), nullptr);
  EXPECT_EQ(refs().Player(), world.ActiveScene().Find("Hero")->GetComponent<game::PlayerController>());
  EXPECT_EQ(refs().TimeScaler(), world.ActiveScene().Find("Time")->GetComponent<game::TimeScaler>());
  EXPECT_TRUE(refs().Enemies().empty());
}

TEST_F(Hub, InstanceReadsEmptyOnceItsSceneIsGone) {
  Build();
  world.NewScene("empty");
  EXPECT_EQ(game::GameEventsHolder::Instance(), nullptr);
  EXPECT_EQ(game::ReferencesHolder::Instance(), nullptr);
}

TEST_F(Hub, AFingerHeldWhileTheLevelLoadsStartsTheGameplayOnTheHubsFirstFrame) {
  // The press comes before the hub exists, so the hub has to react to a held pointer and not to
  // the moment of touching.
  world.GetInput().InjectPointerDown({100, 100});
  Build();
  CountStarts();
  Step();  // the hub's first frame
  EXPECT_EQ(starts, (std::vector<uint64_t>{sb::Time::FrameCount()}));
}

TEST_F(Hub, GameplayStartsOnTheFirstHeldFrameAndLaterTouchesRaiseNothing) {
  Build();
  CountStarts();
  Step(5);
  EXPECT_TRUE(starts.empty());
  world.GetInput().InjectPointerDown({10, 10});
  Step();
  ASSERT_EQ(starts.size(), 1u);
  world.GetInput().InjectPointerUp();
  Step(2);
  // The first touch was released, so this is a new press, and it still must not start the gameplay
  // a second time.
  world.GetInput().InjectPointerDown({20, 20});
  Step(3);
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(Hub, TheHerosOwnDeathHandlingRunsBeforeEveryPlayerDiedListener) {
  Build();
  Step();
  auto* hero = refs().Player();
  std::vector<std::string> order;
  hub().PlayerDied.Add(nullptr, [&] {
    // Die has already switched the steering off.
    order.push_back(hero->PlayerMove()->Enabled() ? "died, hero still steering" : "died after Die");
  });
  hero_test::TestAttacker* killer = world.ActiveScene().CreateObject("Killer").AddComponent<hero_test::TestAttacker>();
  killer->damage = 500;
  hero->DamageReciever()->TakeDamage(killer);
  // The second blow lands on a hero who is already dead and must not raise the event again, hence
  // the single entry expected.
  hero->DamageReciever()->TakeDamage(killer);
  EXPECT_EQ(order, (std::vector<std::string>{"died after Die"}));
}

TEST_F(Hub, PauseAndResumeComeThroughAsHubEventsEveryTime) {
  Build();
  Step();
  int paused = 0, resumed = 0;
  hub().GamePaused.Add(nullptr, [&] { ++paused; });
  hub().GameResumed.Add(nullptr, [&] { ++resumed; });
  refs().TimeScaler()->Pause();
  // Pausing while already paused is passed on as well, so two calls give two events.
  refs().TimeScaler()->Pause();
  refs().TimeScaler()->Resume();
  EXPECT_EQ(paused, 2);
  EXPECT_EQ(resumed, 1);
}

TEST_F(Hub, ExitRequestsTheMenuThenRaisesPlayerExitedInTheLevelScene) {
  Build();
  Step();
  sb::Scene* levelScene = &world.ActiveScene();
  bool loadPending = false;
  sb::Scene* sceneSeen = nullptr;
  hub().PlayerExited.Add(nullptr, [&] {
    // Both values are captured inside the listener, because the order matters: the load is already
    // requested, but the switch is deferred and the level scene is still active.
    loadPending = world.HasPendingLoad();
    sceneSeen = &world.ActiveScene();
  });
  refs().LevelLoader()->Exit();
  EXPECT_TRUE(loadPending);
  EXPECT_EQ(sceneSeen, levelScene);
}

TEST_F(Hub, AMissingReferenceIsReportedAndNothingIsWired) {
  hero_test::RegisterTypes();
  // These components have no fields set. The hub still publishes its instance, so subscribing
  // works, but the held pointer raises nothing.
  hero_test::BuildScene(world, R"({"type": "Scene", "objects": [
      {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
      {"name": "Refs", "components": [{"type": "ReferencesHolder"}]}]})");
  CountStarts();
  world.GetInput().InjectPointerDown({1, 1});
  Step(3);
  EXPECT_TRUE(starts.empty());
}

}  // namespace
