// The fight's feel: a hit's flash fades back, a kill's hit-stop gives the
// time scale back (and leaves a pause alone), the shake dies away, and the
// player's reduce-motion setting turns them down.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/combat/character_attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/feel/damage_feedback.h"
#include "game/feel/hit_feel.h"
#include "game/ui/player_settings.h"
#include "game/feel/feel_fixture.h"
#include "game/flow/time_scaler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Feel : FeelTest {
  // A character of two drawn parts, its receiver and its feedback.
  game::DamageReciever* Character(const char* name, int health) {
    sb::GameObject& go = world.ActiveScene().CreateObject(name);
    go.SetActive(false);
    auto* r = go.AddComponent<game::DamageReciever>();
    r->SetHealth(health);
    for (int i = 0; i < 2; ++i)
      parts.push_back(world.ActiveScene().CreateObject("Part", &go.GetTransform()).AddComponent<sb::MeshRenderer>());
    go.AddComponent<game::DamageFeedback>();
    go.SetActive(true);
    return r;
  }
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }

  sb::World world;
  game::HitFeel* feel = world.ActiveScene().CreateObject("Feel").AddComponent<game::HitFeel>();
  game::CharacterAttacker* attacker = world.ActiveScene().CreateObject("Enemy").AddComponent<game::CharacterAttacker>();
  std::vector<sb::MeshRenderer*> parts;
};

TEST_F(Feel, AHitFlashesEveryPartWhiteAndFadesBackWithinTheFlashLength) {
  game::DamageReciever* hero = Character("Hero", 1000);
  Step();
  attacker->Attack(hero);
  for (sb::MeshRenderer* p : parts) EXPECT_FLOAT_EQ(p->Flash(), 1);
  Step(3);
  const float midway = parts[0]->Flash();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 1);
  // 0.12 s is a little over 7 frames; after 8 the parts are back to their own colour.
  Step(5);
  for (sb::MeshRenderer* p : parts) EXPECT_FLOAT_EQ(p->Flash(), 0);
  // A paused game still fades the flash: it runs on real time.
  attacker->Attack(hero);
  sb::Time::SetTimeScale(0);
  Step(8);
  EXPECT_FLOAT_EQ(parts[0]->Flash(), 0);
}

TEST_F(Feel, AKillStopsTimeForAFewFramesThenGivesTheScaleBack) {
  game::DamageReciever* enemy = Character("Puncher", 5);
  Step();
  sb::Time::SetTimeScale(1.5f);  // a developer speed-up comes back as it was
  attacker->Attack(enemy);
  EXPECT_TRUE(feel->IsStopping());
  EXPECT_LT(sb::Time::TimeScale(), 0.1f);
  Step(2);
  EXPECT_LT(sb::Time::TimeScale(), 0.1f);
  EXPECT_NE(feel->ShakeOffset(), sb::Vec2(0));
  Step(2);  // 0.05 s: three frames, back on the fourth
  EXPECT_FALSE(feel->IsStopping());
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 1.5f);
  Step(20);  // the shake dies away by itself
  EXPECT_EQ(feel->ShakeOffset(), sb::Vec2(0));
}

TEST_F(Feel, APauseDuringAHitStopStaysAPauseAndTheResumeStaysAtFullSpeed) {
  auto* scaler = world.ActiveScene().CreateObject("Time").AddComponent<game::TimeScaler>();
  Step();
  feel->HitStop(0.05f);
  scaler->Pause();
  Step(10);
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 0);
  EXPECT_FALSE(feel->IsStopping());
  // No stop starts while paused, either.
  feel->HitStop(0.05f);
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 0);
  scaler->Resume();
  Step(10);
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 1);

  // A resume that lands inside a stop (the pause came first) wins too.
  feel->HitStop(0.5f);
  scaler->Resume();
  Step(40);
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 1);
}

TEST_F(Feel, StopsOverlapToTheLaterEndAndLeavingTheSceneMidStopRestoresTheScale) {
  Step();
  feel->HitStop(0.05f);
  Step(2);
  feel->HitStop(0.05f);  // a second kill two frames in
  Step(2);
  EXPECT_TRUE(feel->IsStopping());
  Step(2);
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 1);

  feel->HitStop(1);
  feel->GetGameObject().SetActive(false);  // the level is left: the scale outlives it
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 1);
}

TEST_F(Feel, ReduceMotionMeansNoShakeNoStopAndASofterFlash) {
  ReduceMotion(true);
  game::DamageReciever* enemy = Character("Puncher", 5);
  Step();
  attacker->Attack(enemy);
  EXPECT_FALSE(feel->IsStopping());
  EXPECT_FLOAT_EQ(sb::Time::TimeScale(), 1);
  EXPECT_EQ(feel->ShakeOffset(), sb::Vec2(0));
  Step();
  EXPECT_EQ(feel->ShakeOffset(), sb::Vec2(0));
  EXPECT_GT(parts[0]->Flash(), 0);
  EXPECT_LT(parts[0]->Flash(), 0.5f);

  // Switched back off in the settings panel: the next kill stops again.
  ReduceMotion(false);
  feel->Kill();
  EXPECT_TRUE(feel->IsStopping());
}

}  // namespace
