/*
 * Exercises a particle system's life: emission by burst and rate, stopping with its follow-up
 * action, and the look and position of single particles. The fixture silences the defaults so that
 * a test sees only the particles it asks for. Time moves either by stepping the world in frames of
 * 1/60 s or by simulating the system directly.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/graphics/particle_system.h"

namespace sb {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.NewScene("fx");
    go = &world.ActiveScene().CreateObject("Burst");
    ps = go->AddComponent<ParticleSystem>();
    // Stops and clears first, so nothing emitted under the default settings is left to disturb the
    // counts.
    ps->Stop(true);
    ps->SetPlayOnAwake(false);
    ps->SetRateOverTime(0);
    ps->SetDuration(0.5f);
    ps->SetStartLifetime(1, 1);
  }
  World world;
  GameObject* go = nullptr;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, BurstsEmitAtTheirTimeAndTheSystemPlaysUntilTheLastParticleDies) {
  ps->SetBursts({{0, 10}, {0.25f, 5}});
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 10);
  world.StepFrames(18);  // 0.3 s
  EXPECT_EQ(ps->ParticleCount(), 15);
  // 66 frames in all. The first ten lived from 0 to 1 s; the five born at 0.25 s last until 1.25
  // s.
  world.StepFrames(48);  // 1.1 s: the first burst has died
  EXPECT_EQ(ps->ParticleCount(), 5);
  EXPECT_TRUE(ps->IsPlaying());
  world.StepFrames(12);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleTest, RateEmitsPerSecondAndLoopingKeepsGoing) {
  ps->SetRateOverTime(30);
  ps->SetLooping(true);
  // Outlives the run, so the count equals the number emitted. One second is twice the 0.5 s
  // duration, so reaching 30 depends on looping.
  ps->SetStartLifetime(10, 10);
  ps->Play();
  world.StepFrames(60);
  EXPECT_NEAR(ps->ParticleCount(), 30, 1);
  EXPECT_TRUE(ps->IsEmitting());
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndThenRunsTheStopAction) {
  ps->SetStopAction(ParticleStopAction::Disable);
  ps->SetBursts({{0, 4}});
  ps->SetLooping(true);
  ps->Play();
  world.StepFrames(6);
  ps->Stop();
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_TRUE(go->ActiveSelf());
  // The four particles are 0.1 s old at the stop, so another second outlasts them and lets the
  // stop action disable the object.
  world.StepFrames(60);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(go->ActiveSelf());
  // Activated again and played, it runs afresh.
  go->SetActive(true);
  ps->Play();
  EXPECT_EQ(ps->ParticleCount(), 4);
}

TEST_F(ParticleTest, StopWithClearRestsAtOnce) {
  ps->SetStopAction(ParticleStopAction::Destroy);
  ps->SetBursts({{0, 3}});
  ps->Play();
  // Tracks the object without keeping it alive; after the step below, go and ps must not be used.
  Ref<GameObject> ref(go);
  ps->Stop(true);
  EXPECT_FALSE(ps->IsPlaying());
  world.Step(1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(ParticleTest, GravityColourAndSizeOverLife) {
  ps->SetShape(ParticleShape::Point);
  ps->SetStartSpeed(0, 0);
  ps->SetStartSize(2, 2);
  ps->SetGravity(10);
  ps->SetColorOverLifetime(Gradient(Color(1, 1, 1, 1), Color(1, 0, 0, 0)));
  ps->SetSizeOverLifetime(AnimationCurve::Linear(0, 1, 1, 0));
  ps->Emit(1);
  ps->Simulate(0.5f);
  const Particle& p = ps->Particles()[0];
  // One 0.5 s step: speed reaches 10 * 0.5 = 5 first, then moves the particle 5 * 0.5 = 2.5 down.
  // Smaller steps would give a shorter fall.
  EXPECT_NEAR(ps->ParticleWorldPosition(p).y, -5 * 0.5f, 1e-4f);
  EXPECT_NEAR(ps->ParticleColor(p).g, 0.5f, 1e-4f);
  EXPECT_NEAR(ps->ParticleColor(p).a, 0.5f, 1e-4f);
  // Halfway through its 1 s life the curve gives 0.5, which scales the start size of 2.
  EXPECT_NEAR(ps->ParticleSize(p), 1.0f, 1e-4f);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheirObject) {
  ps->SetShape(ParticleShape::Point);
  ps->SetStartSpeed(0, 0);
  ps->SetSimulationSpace(ParticleSpace::Local);
  ps->Emit(1);
  go->GetTransform().SetPosition({5, 0, 0});
  EXPECT_NEAR(ps->ParticleWorldPosition(ps->Particles()[0]).x, 5, 1e-4f);
  ps->SetSimulationSpace(ParticleSpace::World);
  // Removes the particle made in local space, so index 0 below is the one emitted in world space
  // at x = 5, which must stay there when the object moves away.
  ps->Clear();
  ps->Emit(1);
  go->GetTransform().SetPosition({0, 0, 0});
  EXPECT_NEAR(ps->ParticleWorldPosition(ps->Particles()[0]).x, 5, 1e-4f);
}

}  // namespace
}  // namespace sb
