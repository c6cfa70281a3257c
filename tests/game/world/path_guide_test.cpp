#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/player_controller.h"
#include "game/world/elevator.h"
#include "game/world/level_fixture.h"
#include "game/world/path_guide.h"

namespace world_test {
namespace {

using Goal = game::PathGuide::Goal;

struct Guide : WorldLevel {
  game::PathGuide& TheGuide() { return *world.ActiveScene().Find("Elevator")->GetComponentInChildren<game::PathGuide>(); }
  sb::Transform& Arrow() { return *world.ActiveScene().Find("Elevator")->GetTransform().Find("Guide/Arrow"); }
  sb::Vec3 HeroAt() { return Hero().GetTransform().Position(); }
  // The arrow is shown, lies between the hero and the goal and points at it.
  void ExpectArrowLeadsTo(sb::Vec3 goal) {
    ASSERT_TRUE(Arrow().GetGameObject().ActiveSelf());
    EXPECT_NEAR(glm::distance(TheGuide().GoalPosition(), goal), 0, 1e-3f);
    sb::Vec3 toGoal = goal - HeroAt(), toArrow = Arrow().Position() - HeroAt();
    toGoal.y = toArrow.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(toGoal), Arrow().Forward()), 0.99f) << "points at the goal";
    EXPECT_GT(glm::dot(glm::normalize(toGoal), glm::normalize(toArrow)), 0.99f) << "lies toward it";
    EXPECT_LT(glm::length(toArrow), glm::length(toGoal)) << "short of it";
  }
};

TEST_F(Guide, ShowsTheFightOnEachArrivalNothingWhileItIsInReachAndTheElevatorOnceTheArenaIsCleared) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{{2, 0, 10}}}}, PlatformSpec{{EnemySpec{{-2, 0, 10}}}}};
  spec.heroStart = {0, 0, 0.8f};  // on board, short of the detector zone
  Build(spec);
  Step(2);
  ASSERT_TRUE(TheElevator().IsPlayerOn());

  // The first arrival: the arrow shows where the fight is, before any touch.
  EXPECT_EQ(TheGuide().Showing(), Goal::Fight);
  ExpectArrowLeadsTo(Enemy(0, 0).GetTransform().Position());

  // The hero walks in: the enemy wakes within the ability's reach, and the
  // arrow leaves the fight to the ability.
  StartGameplay();
  PutHero({0, 0, 6});
  ASSERT_TRUE(Enemy(0, 0).HasTarget());
  EXPECT_EQ(TheGuide().Showing(), Goal::None);
  EXPECT_FALSE(Arrow().GetGameObject().ActiveSelf());

  // Cleared: the elevator lights up and the arrow leads back to it.
  KillAll(0);
  Step(2);
  ASSERT_EQ(TheElevator().CurrentPhase(), game::Elevator::Phase::Ready);
  EXPECT_EQ(TheGuide().Showing(), Goal::Elevator);
  ExpectArrowLeadsTo(TheElevator().GetTransform().Position());

  // On board, during the ride: nothing.
  StepOntoElevator();
  EXPECT_EQ(TheGuide().Showing(), Goal::None);
  ASSERT_TRUE(StepUntil([&] { return TheElevator().CurrentPhase() == game::Elevator::Phase::Riding; }));
  Step();
  EXPECT_EQ(TheGuide().Showing(), Goal::None);
  EXPECT_FALSE(Arrow().GetGameObject().ActiveSelf());

  // The next arrival shows the next fight.
  ASSERT_TRUE(StepUntil([&] { return TheElevator().CurrentPhase() == game::Elevator::Phase::Docked; }));
  Step();
  EXPECT_EQ(TheGuide().Showing(), Goal::Fight);
  ExpectArrowLeadsTo(Enemy(1, 0).GetTransform().Position());

  // A dead hero is shown nothing.
  Hero().DamageReciever()->TakeDamage(killer);
  Step();
  EXPECT_EQ(TheGuide().Showing(), Goal::None);
  EXPECT_FALSE(Arrow().GetGameObject().ActiveSelf());
}

TEST_F(Guide, AnAwakeEnemyBeyondTheAbilitysReachIsShownAndOneWithinIsNot) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{{0, 0, 12}}}}};
  spec.heroStart = {0, 0, 4.5f};  // in the zone, 7.5 from the enemy
  Build(spec);
  StartGameplay();
  Step();
  ASSERT_TRUE(Enemy(0, 0).HasTarget());
  // The test ability has no finder of its own: the guide's reach of 7 holds.
  EXPECT_EQ(TheGuide().Showing(), Goal::Fight) << "7.5 away";
  PutHero({0, 0, 5.5f});
  EXPECT_EQ(TheGuide().Showing(), Goal::None) << "6.5 away";
}

}  // namespace
}  // namespace world_test
