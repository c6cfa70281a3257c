/*
 * Checks through a built level how a platform wakes its enemies and counts their deaths, and how
 * the finish past the last platform reports the hero. A LevelSpec goes into Build, which comes
 * before any use of Enemy, PlatformAt or Hero; the tests then move the hero, deal killer damage
 * and read the outcome from event counters and IsCompleted. Zone tests also call StartGameplay,
 * because entering the zone before it wakes nobody.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/flow/game_events_holder.h"
#include "game/player/player_controller.h"
#include "game/world/elevator.h"
#include "game/world/level_fixture.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/box_collider.h"
#include "game/world/platform.h"

namespace {

using world_test::EnemySpec;
using world_test::LevelSpec;
using world_test::PlatformSpec;
using world_test::WorldLevel;

// Platform 0 has two enemies and platform 1 has one, so a single kill never finishes platform 0.
// The hero starts at z 2, outside the zone; the tests enter it by putting him at z 8.
LevelSpec TwoPlatforms() {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{{-3, 0, 10}}, EnemySpec{{3, 0, 10}}}}, PlatformSpec{{EnemySpec{{0, 0, 10}}}}};
  spec.heroStart = {0, 0, 2};
  return spec;
}

struct Platforms : WorldLevel {};

TEST_F(Platforms, TheZoneWakesEveryEnemyOnlyAfterTheGameplayStartedAndOnlyOnce) {
  Build(TwoPlatforms());
  int detected = 0;
  // Both enemies add to one counter: a full wake gives 2, and a repeated one would give 4.
  for (int i = 0; i < 2; ++i) Enemy(0, i).DetectedPlayer.Add(nullptr, [&] { ++detected; });
  PutHero({0, 0, 8});
  EXPECT_EQ(detected, 0) << "dormant before the first touch";
  // Takes the hero out again, so that the move to z 8 after the start is a fresh entry.
  PutHero({0, 0, 2});
  StartGameplay();
  PutHero({0, 0, 8});
  EXPECT_EQ(detected, 2);
  EXPECT_TRUE(Enemy(0, 0).HasTarget());
  EXPECT_FALSE(Enemy(1, 0).HasTarget()) << "the next platform sleeps on";
  PutHero({0, 0, 2});
  PutHero({0, 0, 8});
  EXPECT_EQ(detected, 2) << "re-entering a woken zone does nothing";
}

TEST_F(Platforms, EnemiesKilledFromAfarCompleteThePlatformOnceAndTheyAreStillToldAboutTheHeroLater) {
  Build(TwoPlatforms());
  StartGameplay();
  // Keeps the pointers rather than a count, so the comparison checks both which platform was
  // passed and that it came once.
  std::vector<game::Platform*> completed;
  PlatformAt(0).OnCompleted.Add(nullptr, [&](game::Platform* p) { completed.push_back(p); });
  Enemy(0, 0).DamageReciever()->TakeDamage(killer);
  EXPECT_FALSE(PlatformAt(0).IsCompleted()) << "one enemy still has health";
  Enemy(0, 1).DamageReciever()->TakeDamage(killer);
  EXPECT_TRUE(PlatformAt(0).IsCompleted());
  EXPECT_EQ(completed, (std::vector<game::Platform*>{&PlatformAt(0)}));

  int told = 0;
  Enemy(0, 0).DetectedPlayer.Add(nullptr, [&] { ++told; });
  PutHero({0, 0, 8});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(Platforms, DeathsBeforeThePlatformsFirstFrameAreCountedOnIt) {
  struct Case {
    const char* what;
    bool killFirst, killSecond;  // before the first frame
    bool completedAfterFirstFrame;
  };
  const Case cases[] = {
      {"both killed before", true, true, true},
      {"one killed before", true, false, false},
      {"none killed before", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Holds back the first frame until the Step below, so the early kills land before the platform
    // has run.
    Build(TwoPlatforms(), /*firstFrame=*/false);
    int completed = 0;
    PlatformAt(0).OnCompleted.Add(nullptr, [&](game::Platform*) { ++completed; });
    if (c.killFirst) Enemy(0, 0).DamageReciever()->TakeDamage(killer);
    if (c.killSecond) Enemy(0, 1).DamageReciever()->TakeDamage(killer);
    Step();
    EXPECT_EQ(PlatformAt(0).IsCompleted(), c.completedAfterFirstFrame);
    EXPECT_FALSE(PlatformAt(1).IsCompleted()) << "its enemy lives";
    // The rest die in play: the platform completes exactly once.
    for (int i = 0; i < 2; ++i) Enemy(0, i).DamageReciever()->TakeDamage(killer);
    // The loop above also hits enemies that died earlier. With both killed before, completion came
    // in the first Step, and the count must still be 1 here.
    Step();
    EXPECT_TRUE(PlatformAt(0).IsCompleted());
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(Platforms, APlatformWithoutEnemiesNeverCompletes) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{}};
  Build(spec);
  StartGameplay();
  PutHero({0, 0, 8});
  // Neither entering the zone nor 30 further steps may complete an empty platform.
  Step(30);
  EXPECT_FALSE(PlatformAt(0).IsCompleted());
}

TEST_F(Platforms, AnEnemyThatLeavesPlayAliveKeepsThePlatformFromCompleting) {
  Build(TwoPlatforms());
  // Going inactive is not a death: one of the two enemies still has health after the other is
  // killed.
  Enemy(0, 1).GetGameObject().SetActive(false);  // fell off the level
  Enemy(0, 0).DamageReciever()->TakeDamage(killer);
  EXPECT_FALSE(PlatformAt(0).IsCompleted());
}

TEST_F(Platforms, AnEnemyAddedInPlayIsWokenAndCountedWithTheOthersOnce) {
  Build(TwoPlatforms());
  // Borrowed from platform 1. Two own enemies plus this one make 3, though it is added twice and
  // Enemy(0, 0) is offered again.
  game::EnemyController& brought = Enemy(1, 0);
  PlatformAt(0).AddEnemy(brought);
  PlatformAt(0).AddEnemy(brought);
  PlatformAt(0).AddEnemy(Enemy(0, 0));
  EXPECT_EQ(PlatformAt(0).EnemyControllers().size(), 3u) << "each enemy once";
  StartGameplay();
  PutHero({0, 0, 8});
  EXPECT_TRUE(brought.HasTarget()) << "woken with the platform's own";
  for (int i = 0; i < 2; ++i) Enemy(0, i).DamageReciever()->TakeDamage(killer);
  EXPECT_FALSE(PlatformAt(0).IsCompleted()) << "the added enemy still has health";
  brought.DamageReciever()->TakeDamage(killer);
  EXPECT_TRUE(PlatformAt(0).IsCompleted()) << "its death is heard";
}

struct Finish : WorldLevel {};

TEST_F(Finish, RaisesPlayerFinishedOnceEvenWhenTheHeroWalksOffAndOnAgain) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{}};
  Build(spec);
  Hero().GetComponent<sb::NavAgent>()->SetEnabled(false);  // free to be put anywhere
  int finished = 0;
  Hub().PlayerFinished.Add(nullptr, [&] { ++finished; });
  // The finish listens from creation on, before any touch.
  auto& hero = Hero().GetTransform();
  // With a single platform, index 0, the finish is at dock 1.
  hero.SetPosition(world_test::DockOf(1));
  Step(2);
  EXPECT_EQ(finished, 1);
  hero.SetPosition(world_test::DockOf(1) + sb::Vec3(0, 0, 10));
  Step(2);
  hero.SetPosition(world_test::DockOf(1));
  Step(2);
  EXPECT_EQ(finished, 1);
}

TEST_F(Finish, ColliderThatCarriesTheHeroOnlyOnAParentIsNotReported) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{}};
  Build(spec);
  Hero().GetComponent<sb::NavAgent>()->SetEnabled(false);
  int finished = 0;
  Hub().PlayerFinished.Add(nullptr, [&] { ++finished; });
  // A sword in the hero's hand: a collider on a child object of the hero.
  sb::Scene& scene = world.ActiveScene();
  sb::GameObject& sword = scene.CreateObject("Sword", &Hero().GetTransform());
  sword.AddComponent<sb::BoxCollider>();
  sword.GetTransform().SetLocalPosition({0, 0, 30});
  // The offsets cancel, -30 + 30 = 0, so the sword's collider sits at the finish while the hero
  // himself stays 30 short of it.
  Hero().GetTransform().SetPosition(world_test::DockOf(1) + sb::Vec3(0, 0, -30));
  Step(3);
  EXPECT_EQ(finished, 0);
}

}  // namespace
