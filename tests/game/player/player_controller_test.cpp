/*
 * Checks the hero's attack loop, his moving flag and his death, using an ability that records when
 * it is poked. SetUp builds the level and gives the hero that ability; StartGameplay then sends
 * the first touch, which starts the loop, and returns its time so that calls can be measured from
 * it. All times are in scaled seconds, so a pause adds nothing to them.
 */
#include <gtest/gtest.h>

#include "game/combat/damage_reciever.h"
#include "game/flow/references_holder.h"
#include "game/flow/time_scaler.h"
#include "game/player/move_handler.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"
#include "game/player/hero_fixture.h"

namespace {

using hero_test::HeroLevel;

struct Hero : HeroLevel {
  void SetUp() override {
    // Registers the component types, so it must come before Build.
    HeroLevel::SetUp();
    Build();
    hero = game::ReferencesHolder::Instance()->Player();
    sb::GameObject& child = world.ActiveScene().CreateObject("Ability", &hero->GetTransform());
    abbility = child.AddComponent<hero_test::TestAbbility>();
    hero->SetAbbility(abbility);
  }
  // A touch that lifts on the next frame; returns the time of the start.
  double StartGameplay() {
    Step();  // first frames: the hub and the hero subscribe
    world.GetInput().InjectPointerDown({200, 200});
    Step();
    // Only queued here: the release is seen on the test's next step, and the time returned is
    // still that of the touch frame.
    world.GetInput().InjectPointerUp({200, 200});
    return sb::Time::TimeSinceStart();
  }
  std::vector<double> SinceStart(double start) const {
    std::vector<double> out;
    for (double t : abbility->attacks) out.push_back(t - start);
    return out;
  }

  game::PlayerController* hero = nullptr;
  hero_test::TestAbbility* abbility = nullptr;
};

void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
  // A fatal check, since the loop below would read past the end of expected if there were more
  // calls than that.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << "call " << i;
}

TEST_F(Hero, TheAttackLoopCallsAtOnceAndThenEveryHalfSecond) {
  const double start = StartGameplay();
  // 61 frames are about 1.02 seconds, enough for the call at 1.0 but far from the one at 1.5.
  world.StepFrames(61, hero_test::kFrame);  // a little past 1 s
  ExpectTimes(SinceStart(start), {0, 0.5, 1.0});
}

TEST_F(Hero, PausingHoldsTheLoopAndResumingAddsNoExtraCall) {
  const double start = StartGameplay();
  Step(10);
  auto* scaler = game::ReferencesHolder::Instance()->TimeScaler();
  scaler->Pause();
  // An unpaused loop would make four more calls in this time.
  Step(120);  // two seconds of standing still
  EXPECT_EQ(abbility->attacks.size(), 1u);
  scaler->Resume();
  // 10 + 21 = 31 frames of running time, about 0.52 seconds, so exactly one more call is due.
  Step(21);  // scaled time reaches 0.5 s after the start
  ExpectTimes(SinceStart(start), {0, 0.5});
}

TEST_F(Hero, DisableAttackStopsTheLoopAndIsHarmlessBeforeAnyStart) {
  // No loop is running yet. The call must do no harm, and it must not stop the touch below from
  // starting one.
  hero->DisableAttack();
  StartGameplay();
  hero->DisableAttack();
  Step(120);
  EXPECT_EQ(abbility->attacks.size(), 1u);
}

TEST_F(Hero, IsMovingFollowsTheFingerEvenWhenItRestsStill) {
  Step();
  world.GetInput().InjectPointerDown({300, 300});
  Step(10);
  EXPECT_TRUE(hero->IsMoving());
  // The finger has not moved, so there is no direction, yet the flag stays true: it follows the
  // touch and not the vector.
  EXPECT_EQ(hero->PlayerMove()->MoveHandler()->MovementDirection(), sb::Vec3(0));
  world.GetInput().InjectPointerUp();
  Step();
  EXPECT_FALSE(hero->IsMoving());
}

TEST_F(Hero, DeathStopsSteeringHidesTheAbilityAndKeepsTheLoopRunning) {
  StartGameplay();
  Step();
  world.GetInput().InjectPointerDown({100, 100});
  Step();
  world.GetInput().InjectPointerMove({100, 180});
  Step(20);
  auto* handler = hero->PlayerMove()->MoveHandler();
  // Makes sure he is really steering; otherwise the zero direction after death would prove
  // nothing.
  ASSERT_GT(glm::length(handler->MovementDirection()), 0.5f);

  auto* killer = world.ActiveScene().CreateObject("Killer").AddComponent<hero_test::TestAttacker>();
  killer->damage = 1000;
  hero->DamageReciever()->TakeDamage(killer);
  EXPECT_FALSE(hero->PlayerMove()->Enabled());
  EXPECT_EQ(handler->MovementDirection(), sb::Vec3(0));
  EXPECT_EQ(abbility->hides, 1);
  EXPECT_TRUE(hero->IsMoving());  // kept as it was at the moment of death

  const size_t calls = abbility->attacks.size();
  // One second holds two half-second calls.
  Step(60);
  EXPECT_EQ(abbility->attacks.size(), calls + 2);
}

TEST_F(Hero, NoAbilityMeansTheLoopPokesNothingAndGoesOn) {
  hero->SetAbbility(nullptr);
  StartGameplay();
  // A direct call with no ability set must simply do nothing.
  hero->Attack();
  // The calls due at 0 and 0.5 seconds pass with no ability. After 30 more frames, about 1.17
  // seconds in all, only the one at 1.0 has reached it.
  Step(40);
  hero->SetAbbility(abbility);
  Step(30);
  EXPECT_EQ(abbility->attacks.size(), 1u);
}

}  // namespace
