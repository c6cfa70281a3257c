#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/data/loader.h"
#include "engine/nav/nav_agent.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/disintegration_effect.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "game/world/elevator.h"
#include "game/world/level_fixture.h"
#include "game/world/platform.h"

namespace {

// The real levels, loaded by build index as the game loads them.
struct Levels : ::testing::TestWithParam<int> {
  void SetUp() override {
    world_test::RegisterTypes();
    sb::Time::SetTimeScale(1);
    sb::Prefs::OpenInMemory();
    sb::InstallSceneBuilder(world);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(GetParam(), &error)) << error;
    Step();
    killer = world.ActiveScene().CreateObject("Test Killer").AddComponent<world_test::FixedAttacker>();
  }
  void TearDown() override { sb::Prefs::Close(); }
  void Step(int frames = 1) { world.StepFrames(frames, world_test::kFrame); }
  template <class P>
  bool StepUntil(P pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  game::ReferencesHolder& Refs() { return *game::ReferencesHolder::Instance(); }
  game::PlayerController& Hero() { return *Refs().Player(); }
  game::Elevator& TheElevator() { return *world.ActiveScene().FindObjectOfType<game::Elevator>(); }

  sb::World world;
  world_test::FixedAttacker* killer = nullptr;
};

TEST_P(Levels, ScriptedRunKillsEveryPlatformRidesPlatformByPlatformAndFinishesOnce) {
  int finished = 0, died = 0;
  game::GameEventsHolder::Instance()->PlayerFinished.Add(nullptr, [&] { ++finished; });
  game::GameEventsHolder::Instance()->PlayerDied.Add(nullptr, [&] { ++died; });
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  const auto& platforms = Refs().Platforms();
  ASSERT_GE(platforms.size(), 2u);
  ASSERT_LE(platforms.size(), 4u);
  for (size_t i = 0; i < platforms.size(); ++i) {
    game::Platform& platform = *platforms[i];
    ASSERT_FALSE(platform.EnemyControllers().empty()) << "platform " << i;
    for (auto& enemy : platform.EnemyControllers()) {
      enemy->DamageReciever()->TakeDamage(killer);
      enemy->GetGameObject().SetActive(false);  // as the ability's death effect would
    }
    EXPECT_TRUE(platform.IsCompleted());
    // Walk onto the elevator: put the hero on its pad, where its trigger is.
    ASSERT_TRUE(StepUntil([&] { return TheElevator().CurrentPlatformIndex() == static_cast<int>(i); }, 60));
    Hero().GetTransform().SetPosition(TheElevator().GetTransform().Position());
    Step(2);
    ASSERT_TRUE(TheElevator().IsPlayerOn()) << "platform " << i;
    const bool last = i + 1 == platforms.size();
    if (!last) {
      ASSERT_TRUE(StepUntil([&] { return TheElevator().CurrentPlatformIndex() == static_cast<int>(i + 1); }, 120));
      ASSERT_TRUE(StepUntil([&] {
        return glm::length(TheElevator().GetTransform().Position() - platforms[i + 1]->GetTransform().Position()) < 1e-3f &&
               Hero().GetTransform().Parent() == nullptr;
      }, 60 * 30));
      EXPECT_EQ(Hero().PathAgent()->Surface(), platforms[i + 1]->NavigationSurface())
          << "steps off at platform " << i + 1;
      // Out of the pad's trigger, into the arena ahead.
      const sb::Vec3 inward = platforms[i + 1]->GetTransform().TransformDirection(sb::Vec3(0, 0, 6));
      Hero().GetTransform().SetPosition(TheElevator().GetTransform().Position() + inward);
      Step(3);
    }
  }
  ASSERT_TRUE(StepUntil([&] { return finished > 0; }, 60 * 40));
  Step(120);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(died, 0);
}

TEST_P(Levels, AHeroWhoStandsStillUnarmedIsPunchedToDeathAndPlayerDiedIsRaisedOnce) {
  int died = 0;
  game::GameEventsHolder::Instance()->PlayerDied.Add(nullptr, [&] { ++died; });
  Hero().DamageReciever()->SetHealth(80);  // a short fight: four punches
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  Hero().DisableAttack();  // his ability would win the first arena
  ASSERT_TRUE(StepUntil([&] { return Hero().DamageReciever()->Health() <= 0; }, 60 * 30))
      << "health left " << Hero().DamageReciever()->Health();
  Step(120);
  EXPECT_EQ(died, 1);
}

TEST_P(Levels, EveryEnemyKilledByTheLasersDissolvesAndIsSwitchedOff) {
  // The fixture's ability reports the lasers' kind, which is all a death effect reads.
  auto* lasers = world.ActiveScene().CreateObject("Test Lasers").AddComponent<world_test::LoopAbbility>();
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  std::vector<game::DisintegrationEffect*> dissolving;
  for (auto& enemy : Refs().Enemies()) {
    auto* target = enemy->GetComponent<game::EnemyAbbilityTarget>();
    ASSERT_NE(target, nullptr) << enemy->GetGameObject().Name();
    auto* dissolve = enemy->GetGameObject().GetComponentInChildren<game::DisintegrationEffect>(true);
    ASSERT_NE(dissolve, nullptr) << enemy->GetGameObject().Name() << " has no dissolving copy";
    target->TakeDamage(killer);
    target->Die(lasers);
    EXPECT_FALSE(enemy->GetGameObject().ActiveInHierarchy()) << enemy->GetGameObject().Name();
    EXPECT_TRUE(dissolve->GetGameObject().ActiveInHierarchy()) << enemy->GetGameObject().Name();
    EXPECT_TRUE(dissolve->IsPlaying());
    dissolving.push_back(dissolve);
  }
  Step(static_cast<int>(2.0f / world_test::kFrame));
  for (auto* dissolve : dissolving)
    EXPECT_FALSE(dissolve->GetGameObject().ActiveInHierarchy()) << "still dissolving after 2 s";
}

INSTANTIATE_TEST_SUITE_P(BuildIndex, Levels, ::testing::Values(1, 2, 3));

}  // namespace
