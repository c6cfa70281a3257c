/*
 * Drives the lasers ability through simulated frames and checks its timing, choice of target, beam
 * length and shutdown. Each test calls Arm first, since the ability pointer stays null until the
 * template has been instantiated under the hero; it then pokes Attack and steps the world. Results
 * are read back from the probe targets' counters, the beam's line and the weight of the hero's
 * twist rig.
 */
#include <gtest/gtest.h>

#include "combat/fight_fixture.h"
#include "engine/anim/twist_chain_constraint.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/graphics/line_renderer.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "game/abilities/lasers/laser.h"
#include "game/abilities/lasers/lasers_abbility.h"
#include "game/player/player_controller.h"

namespace fight_test {
namespace {

using game::LasersAbbility;

// The real lasers template on a hero at the origin facing +z. The beam
// starts 1.35 above his feet and points straight ahead.
struct Lasers : FightLevel {
  void Arm(const std::string& objects) {
    Build(objects);
    std::string error;
    sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>("prefabs/abilities/lasers.json", &error);
    ASSERT_TRUE(prefab) << error;
    sb::GameObject* go = world.ActiveScene().Instantiate(*prefab, &Object("Hero").GetTransform(), true);
    lasers = go->GetComponent<LasersAbbility>();
    lasers->FindPosition();
    Hero().SetAbbility(lasers);
    Step();  // first frames
  }
  game::PlayerController& Hero() { return Get<game::PlayerController>("Hero"); }
  game::Laser& Beam() { return *lasers->GetLaser(); }
  float Rig() { return Hero().TwistChainConstraint()->Weight(); }
  double Now() { return sb::Time::TimeSinceStart(); }
  LasersAbbility* lasers = nullptr;
};

TEST_F(Lasers, TheBeamComesOnAfterTheDelayAndTheFirstTickOneCooldownLater) {
  Arm(Probe("Target", {0, 0, 4}));
  Pin("Target");
  const double start = Now();
  lasers->Attack();
  EXPECT_TRUE(lasers->IsAttacking());
  EXPECT_FALSE(Beam().IsEnabled());
  // StepUntil gives a negative number when the condition never came true, so this also guards
  // against a beam that never shows.
  ASSERT_GE(StepUntil([&] { return Beam().IsEnabled(); }), 0);
  EXPECT_NEAR(Now() - start, 0.1, kFrame + 1e-6);
  const double on = Now();
  ASSERT_GE(StepUntil([&] { return Get("Target").attacks > 0; }), 0);
  // Both ticks are timed from the moment the beam came on, at 0.5 and 1.0, so an error in the
  // first interval cannot hide in the second. The slack of one frame is there because a change is
  // only noticed at the end of a step.
  EXPECT_NEAR(Now() - on, 0.5, kFrame + 1e-6);
  EXPECT_NEAR(Get("Target").Health(), 74, 3) << "one tick of the template's 26";
  ASSERT_GE(StepUntil([&] { return Get("Target").attacks > 1; }), 0);
  EXPECT_NEAR(Now() - on, 1.0, kFrame + 1e-6);
  EXPECT_EQ(Rig(), 1) << "the rig has faded in over its second";
  EXPECT_TRUE(Beam().Line()->Enabled());
  // The target's centre is at z 4 and its face half a unit nearer, at 3.5.
  EXPECT_NEAR(Beam().Line()->GetPosition(1).z, 3.5f, 1e-3f) << "the beam ends on the target's face";
}

TEST_F(Lasers, TheNearerTargetIsFocusedFirstThenTheNextAfterItsDeath) {
  // Far is 5 away (3, 4) and Near is 3 away (1.8, 2.4). Near is listed second, so picking by scene
  // order would fail.
  Arm(Probe("Far", {3, 0, 4}) + "," + Probe("Near", {-1.8f, 0, 2.4f}));
  lasers->Attack();
  Step();
  EXPECT_EQ(lasers->FocusedTarget(), &Get("Near"));
  Step(40);
  EXPECT_LT(sb::Angle(Object("Hero").GetTransform().Forward(), sb::Vec3(-1.8f, 0, 2.4f)), 2)
      << "the hero has turned to the one at 3";
  Get("Near").dead = true;
  Step(2);
  EXPECT_EQ(lasers->FocusedTarget(), &Get("Far"));
  Step(40);
  EXPECT_LT(sb::Angle(Object("Hero").GetTransform().Forward(), sb::Vec3(3, 0, 4)), 2);
  Get("Far").dead = true;
  Step(2);
  EXPECT_FALSE(lasers->IsAttacking()) << "nothing actual is left";
  EXPECT_FALSE(Beam().IsEnabled());
}

TEST_F(Lasers, AFocusedTargetWalkingPastTheForgetDistanceLosesTheFocus) {
  // Runner at 4 beats Other at 5 for the first focus.
  Arm(Probe("Runner", {0, 0, 4}) + "," + Probe("Other", {-5, 0, 0}));
  lasers->Attack();
  Step();
  EXPECT_EQ(lasers->FocusedTarget(), &Get("Runner"));
  Object("Runner").GetTransform().SetPosition({0, 0, 9.5f});  // still inside the beam's 10
  Step(2);
  EXPECT_EQ(lasers->FocusedTarget(), &Get("Other"));
}

TEST_F(Lasers, StartingToMoveSwitchesTheBeamOffAtOnceAndFadesTheRigOut) {
  Arm(Probe("Target", {0, 0, 4}));
  Pin("Target");
  lasers->Attack();
  // At 60 frames a second this is 1.5 s, enough for the beam's delay and for the rig's one-second
  // fade-in.
  Step(90);
  ASSERT_TRUE(Beam().IsEnabled());
  world.GetInput().InjectPointerDown({200, 200});
  Step();
  EXPECT_FALSE(lasers->IsAttacking());
  EXPECT_FALSE(lasers->IsAttackRunning());
  EXPECT_FALSE(Beam().IsEnabled());
  EXPECT_FALSE(Beam().Line()->Enabled());
  // One frame after the stop the rig still has weight, while the beam is already off; the fade
  // then needs up to a second.
  EXPECT_GT(Rig(), 0);
  Step(60);
  EXPECT_EQ(Rig(), 0);
  const int ticks = Get("Target").attacks;
  lasers->Attack();
  EXPECT_FALSE(lasers->IsAttacking()) << "no attack while the finger is down";
  world.GetInput().InjectPointerUp();
  Step();
  lasers->Attack();
  EXPECT_TRUE(lasers->IsAttacking()) << "the next poke after the finger is lifted attacks";
  // The new attack has not ticked yet: its first tick comes only after the delay and a cooldown.
  EXPECT_EQ(Get("Target").attacks, ticks);
}

TEST_F(Lasers, AKillByTheBeamCallsDieWithTheLasersAndAnythingCrossingIsHit) {
  Arm(Probe("Victim", {0, 0, 4}, 40) + "," + Probe("Bystander", {0, 0, 7}, 100));
  Pin("Victim");
  Pin("Bystander");
  lasers->Attack();
  // The first tick takes at most 28 of the 40, and two take at least 48, so the second one kills
  // whatever the spread.
  ASSERT_GE(StepUntil([&] { return Get("Victim").dies > 0; }, 300), 0);
  EXPECT_EQ(Get("Victim").lastKiller, lasers);
  EXPECT_EQ(Get("Victim").attacks, 2);  // 26 +- 2 twice takes 40
  // The dead probe stays in the scene and keeps the beam; a real target would dissolve.
  Object("Victim").SetActive(false);
  ASSERT_GE(StepUntil([&] { return Get("Bystander").attacks > 0; }, 120), 0);
}

TEST_F(Lasers, WithOnlyStaleTargetsAnAttackStartsAndEndsInTheSameStep) {
  Arm(Probe("Dead", {0, 0, 4}));
  Get("Dead").dead = true;
  lasers->Attack();
  EXPECT_FALSE(lasers->IsAttacking());
  EXPECT_FALSE(lasers->IsAttackRunning());
  EXPECT_FALSE(Beam().IsShowing()) << "the show is cancelled before the beam comes on";
  // Half a second outlasts the 0.1 s delay, so a show left pending would have switched the beam on
  // by now.
  Step(30);
  EXPECT_FALSE(Beam().IsEnabled());
}

TEST_F(Lasers, TheHerosDeathPutsTheLasersAwayForGood) {
  Arm(Probe("Target", {0, 0, 4}));
  lasers->Hide();  // died while idle
  lasers->Attack();
  EXPECT_FALSE(lasers->IsAttacking());
  EXPECT_EQ(Rig(), 0);
}

TEST_F(Lasers, AFreeBeamGrowsToFullLengthGraduallyAHitJumpsAtOnce) {
  Arm(Probe("Target", {0, 0, 4}));
  Pinned& pin = Pin("Target");
  lasers->Attack();
  // 0.2 s is past the delay but before the first tick.
  Step(12);
  ASSERT_TRUE(Beam().IsEnabled());
  pin.Move({0, -1.5f, 4});  // ducked under the beam, still in reach
  Step();
  const float first = Beam().Line()->GetPosition(1).z;
  Step(10);
  const float later = Beam().Line()->GetPosition(1).z;
  // The limit is 9.75, half a unit short of a fully grown beam's end at 10.25.
  EXPECT_LT(later, 0.25f + 10 - 0.5f) << "still short of the full 10";
  EXPECT_GT(later, first);
  pin.Move({0, 0, 2});
  Step();
  // A single step suffices: the face of a target at 2 is at 1.5, and the beam snaps to it instead
  // of shrinking there.
  EXPECT_NEAR(Beam().Line()->GetPosition(1).z, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace fight_test
