/*
 * Plays whole rides on a built level: clear an arena, put the hero on the elevator and step frames
 * until it has moved on. The Rides tests record the elevator's callbacks as a list of phases and
 * compare their order, while the Camera test reads the focus weights and the rig's position. A
 * test builds the level first and then, if it needs the phases, calls Watch, which replaces the
 * elevator's listeners.
 */
#include <gtest/gtest.h>

#include "engine/anim/position_constraint.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/time/time.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/player/camera_focus.h"
#include "game/player/player_controller.h"
#include "game/world/elevator.h"
#include "game/world/platform.h"
#include "game/world/level_fixture.h"

namespace {

using world_test::DockOf;
using world_test::EnemySpec;
using world_test::LevelSpec;
using world_test::PlatformSpec;
using world_test::WorldLevel;

struct Rides : WorldLevel {
  bool AtDock(int i) { return glm::length(TheElevator().GetTransform().Position() - DockOf(i)) < 1e-3f; }
  bool Moving() const { return moving; }
  // Call it after Build, since it needs the elevator and the rig. Each slot holds a single
  // listener, so every wrapper that takes a slot from the camera focus must pass the call on, or
  // the camera would stop following.
  void Watch() {
    // The camera focus holds the slots; wrap them to see the phases too.
    auto& e = TheElevator();
    e.OnMoveStarted = [this] { phases.push_back("move"); moving = true; focus()->OnElevatorStartMove(); };
    e.OnArrived = [this] { phases.push_back("arrived"); moving = false; focus()->OnElevatorArrived(); };
    e.OnPlatformCompleted = [this] { phases.push_back("completed"); focus()->OnPlatformCompleted(); };
    // The last ride reports this instead of "move" and leaves the moving flag alone, so Moving()
    // stays false all the way to the finish. Tests of that ride wait on the phases or the
    // position.
    e.OnLastPlatfomLeft = [this] { phases.push_back("last left"); focus()->OnLastPlatfomLeft(); };
    e.OnFinishPlatformArrived = [this] { phases.push_back("finish"); };
  }
  game::CameraFocus* focus() { return world.ActiveScene().Find("Rig")->GetComponent<game::CameraFocus>(); }
  std::vector<std::string> phases;
  bool moving = false;
};

TEST_F(Rides, ASinglePlatformLevelRidesStraightToTheFinish) {
  Build();
  Watch();
  StartGameplay();
  int finished = 0;
  Hub().PlayerFinished.Add(nullptr, [&] { ++finished; });
  KillAll(0);
  StepOntoElevator();
  // The condition is the number of phases, because Moving() does not show the last ride.
  ASSERT_TRUE(StepUntil([&] { return phases.size() == 3; }));
  EXPECT_EQ(phases, (std::vector<std::string>{"completed", "last left", "finish"}));
  EXPECT_TRUE(AtDock(1));
  EXPECT_EQ(finished, 1);
}

TEST_F(Rides, AHeroWhoStartsOnBoardIsOnBoardAndRidesOnceTheArenaIsCleared) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{}}}};
  // Places him 0.8 units from the dock's centre, already on the pad, so no step onto it ever
  // happens; the trigger must notice him anyway.
  spec.heroStart = DockOf(0) + sb::Vec3(0, 0, 0.8f);
  Build(spec);
  Watch();
  Step(2);
  EXPECT_TRUE(TheElevator().IsPlayerOn()) << "seen in the trigger from the first physics step";
  StartGameplay();
  KillAll(0);
  ASSERT_TRUE(StepUntil([&] { return phases.size() == 3; }));
  EXPECT_EQ(phases, (std::vector<std::string>{"completed", "last left", "finish"}));
}

TEST_F(Rides, CarriesTheHeroPlatformByPlatformWithoutHimSlidingOff) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{}}}, PlatformSpec{{EnemySpec{}}}, PlatformSpec{{EnemySpec{}}}};
  Build(spec);
  Watch();
  StartGameplay();
  auto* agent = Hero().GetComponent<sb::NavAgent>();
  // Three platforms give two ordinary rides; the last ride to the finish is left out.
  for (int i = 0; i < 2; ++i) {
    KillAll(i);
    StepOntoElevator();
    ASSERT_TRUE(StepUntil([&] { return Moving(); })) << "leaves platform " << i;
    float worst = 0;
    ASSERT_TRUE(StepUntil([&] {
      const sb::Vec3 d = Hero().GetTransform().Position() - TheElevator().GetTransform().Position();
      // Keeps the largest horizontal distance seen during the ride, so a slip that corrects itself
      // before arrival is caught too. Height is left out, as it says nothing about sliding off.
      worst = std::max(worst, glm::length(sb::Vec2(d.x, d.z)));
      return !Moving();
    }));
    EXPECT_LT(worst, 2.2f) << "the hero stays on the pad during ride " << i;
    EXPECT_TRUE(AtDock(i + 1));
    EXPECT_EQ(agent->Surface(), PlatformAt(i + 1).NavigationSurface()) << "he steps off onto the platform ahead";
    EXPECT_FALSE(PlatformAt(i).NavigationSurface()->Enabled()) << "a cleared platform stays shut";
    // After the ride he must be free of any parent, or he would be dragged along when the elevator
    // next moves.
    EXPECT_EQ(Hero().GetTransform().Parent(), nullptr);
    // Eight units from the dock takes him off the pad, so the next StepOntoElevator is a real
    // boarding.
    PutHero(DockOf(i + 1) + sb::Vec3(0, 0, 8));  // into the next arena, away from the pad
  }
}

TEST_F(Rides, AHeroWhoStepsOffDuringTheDelayDepartsTheMomentHeIsBack) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{}}}, PlatformSpec{{EnemySpec{}}}};
  spec.startMoveDelay = 0.5f;
  Build(spec);
  Watch();
  StartGameplay();
  KillAll(0);
  StepOntoElevator();
  PutHero({0, 0, 8});
  // 60 frames are 1 s against a delay of 0.5 s. After he returns, only three frames pass before
  // the ride must have begun, far fewer than the 30 that a restarted delay would need.
  Step(60);  // the delay is long over
  EXPECT_FALSE(Moving());
  EXPECT_TRUE(AtDock(0));
  StepOntoElevator();  // two frames
  Step();
  EXPECT_TRUE(Moving());
}

TEST_F(Rides, NoAbilityCallDuringARideAndOneAtOnceOnArrival) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{}}}, PlatformSpec{{EnemySpec{}}}};
  spec.moveSpeed = 10;  // 40 units: four seconds, eight loop periods
  Build(spec);
  Watch();
  StartGameplay();
  KillAll(0);
  StepOntoElevator();
  ASSERT_TRUE(StepUntil([&] { return Moving(); }));
  // Counted once the ride is under way, so calls made before the departure do not matter. The one
  // extra call must carry the very frame in which Moving() turned false, which the condition below
  // notes down.
  const size_t before = abbility->attacks.size();
  uint64_t arrivedFrame = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (!Moving()) arrivedFrame = sb::Time::FrameCount();
    return !Moving();
  }));
  ASSERT_GT(abbility->attacks.size(), before);
  EXPECT_EQ(abbility->attacks.size(), before + 1) << "one call, the new loop's first";
  EXPECT_EQ(abbility->attacks.back(), arrivedFrame);
}

TEST_F(Rides, APlatformAheadClearedFromAfarIsReadyRightAfterArrival) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{}}}, PlatformSpec{{EnemySpec{}}}, PlatformSpec{{EnemySpec{}}}};
  Build(spec);
  Watch();
  StartGameplay();
  KillAll(0);
  // The second arena is emptied while the hero is still on the first platform, so its completion
  // cannot be reported until the elevator gets there.
  KillAll(1);
  StepOntoElevator();
  ASSERT_TRUE(StepUntil([&] { return phases.size() >= 3; }));
  // One frame after "arrived" is all that the second "completed" may take.
  Step();
  EXPECT_EQ(phases, (std::vector<std::string>{"completed", "move", "arrived", "completed"}));
}

TEST_F(Rides, AssigningASecondListenerReplacesTheFirst) {
  Build();
  int first = 0, second = 0;
  TheElevator().OnPlatformCompleted = [&] { ++first; };
  TheElevator().OnPlatformCompleted = [&] { ++second; };
  KillAll(0);
  Step(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// Adds nothing to the level fixture; it gives the camera test a suite name of its own.
struct Camera : WorldLevel {};

TEST_F(Camera, FollowsTheBlendAndGoesAlongOnTheLastRideToTheFinish) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{}}}, PlatformSpec{{EnemySpec{}}}};
  spec.moveSpeed = 10;
  Build(spec);
  StartGameplay();
  auto* focus = world.ActiveScene().Find("Rig")->GetComponent<game::CameraFocus>();
  EXPECT_FLOAT_EQ(focus->PlayerWeight(), 1) << "the scene's weights until the first arrival";
  KillAll(0);
  Step(2);
  Step(30);  // the completion transition (0.5 s)
  // With both weights at one half, the rig should stand midway between hero and elevator, which
  // the next lines compute and compare.
  EXPECT_NEAR(focus->PlayerWeight(), 0.5f, 1e-4f);
  EXPECT_NEAR(focus->ElevatorWeight(), 0.5f, 1e-4f);
  const sb::Vec3 mid = (Hero().GetTransform().Position() + TheElevator().GetTransform().Position()) * 0.5f;
  EXPECT_LT(glm::length(Rig().Position() - mid), 0.05f);

  StepOntoElevator();
  ASSERT_TRUE(StepUntil([&] { return glm::length(TheElevator().GetTransform().Position() - DockOf(1)) < 1e-3f; }));
  Step();  // the routine sees the finished move on the next frame
  // Arrival eases over 0.25 s, not 0.5 s.
  Step(15);
  EXPECT_NEAR(focus->PlayerWeight(), 1, 1e-4f);
  EXPECT_NEAR(focus->ElevatorWeight(), 0, 1e-4f);

  KillAll(1);
  // No boarding step is needed: the hero came in on the elevator and has not left it, so clearing
  // the arena is enough to start the last ride.
  ASSERT_TRUE(StepUntil([&] { return TheElevator().IsPlayerOn(); }));
  ASSERT_TRUE(StepUntil([&] { return glm::length(TheElevator().GetTransform().Position() - DockOf(1)) > 0.5f; }));
  const sb::Vec3 left = Rig().Position();
  // One second at 10 units per second is about 10 units of travel, so the limits of 5 and 4 leave
  // room for a slow start and for the camera lagging behind.
  Step(60);
  EXPECT_GT(glm::length(TheElevator().GetTransform().Position() - DockOf(1)), 5.0f) << "the hero rides on";
  EXPECT_GT(glm::length(Rig().Position() - left), 4.0f) << "and the camera with him";
  EXPECT_NEAR(focus->ElevatorWeight(), 1, 1e-4f) << "framing the ride, as between platforms";
  EXPECT_NEAR(focus->PlayerWeight(), 0, 1e-4f);
}

}  // namespace
