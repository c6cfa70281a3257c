// The finish's celebration, the result screen's flying coins and the
// menu's refusal of a price the wallet cannot pay, each with reduce motion
// turning it down.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/feel/celebration.h"
#include "game/feel/coin_flight.h"
#include "game/ui/player_settings.h"
#include "game/feel/feel_fixture.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/world/level_fixture.h"
#include "game/world/platform.h"
#include "game/enemies/enemy_controller.h"

namespace {

// The fixed step for every test here, so 60 frames are one second of game time.
constexpr float kFrame = 1.0f / 60.0f;

// The confetti comes from the burst alone, as the rate is 0 and it does not loop, and each
// particle lives for two seconds. The arch is stretched to 2, 1, 1 so that a return to plain 1, 1,
// 1 would be noticed.
constexpr const char* kFinish = R"({"type": "Scene", "objects": [
  {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
  {"name": "Finish", "components": [{"type": "Celebration", "fields": {
     "_bursts": [{"ref": "Finish/Confetti"}], "_punch": {"ref": "Finish/Arch"}, "_onPlayerFinished": true}}],
   "children": [
     {"name": "Confetti", "components": [{"type": "ParticleSystem", "fields": {
        "_playOnAwake": false, "_looping": false, "_rateOverTime": 0, "_bursts": [{"time": 0, "count": 40}],
        "_startLifetime": [2, 2]}}]},
     {"name": "Arch", "transform": {"scale": [2, 1, 1]}}]}
]})";

struct Celebrations : FeelTest {
  sb::Scene& Finish() {
    sb::Scene& scene = world.NewScene("finish");
    std::string error;
    // An EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(kFinish), "scenes/finish.json", scene, error))
        << error;
    // The objects are brought to life and stepped once before a test raises the finish, so that
    // the celebration is there to hear it.
    scene.Birth(scene.Roots());
    world.Step(kFrame);
    return scene;
  }
  sb::World world;
};

TEST_F(Celebrations, TheFinishBurstsItsConfettiAndTheArchJumpsBackToItsOwnSize) {
  sb::Scene& scene = Finish();
  auto* confetti = scene.Find("Finish/Confetti")->GetComponent<sb::ParticleSystem>();
  sb::Transform& arch = scene.Find("Finish/Arch")->GetTransform();
  game::GameEventsHolder::Instance()->PlayerFinishedRaise();
  // A tenth of a second: the arch is still in its jump and no particle has died, so all 40 can be
  // counted.
  world.StepFrames(6, kFrame);
  EXPECT_EQ(scene.Find("Finish")->GetComponent<game::Celebration>()->Plays(), 1);
  EXPECT_EQ(confetti->ParticleCount(), 40);
  EXPECT_NE(arch.LocalScale(), sb::Vec3(2, 1, 1));
  // A second play mid-jump starts again from the rest size, and ends there.
  scene.Find("Finish")->GetComponent<game::Celebration>()->Play();
  // One second is enough for the jump to end. The scale is compared exactly; taking the size in
  // mid-jump as the rest size would leave the arch too big or too small.
  world.StepFrames(60, kFrame);
  EXPECT_EQ(arch.LocalScale(), sb::Vec3(2, 1, 1));
}

TEST_F(Celebrations, WithReduceMotionTheFinishLetsOutAFewStillSparksAndNothingJumps) {
  // Set before the scene is built, so it already holds when the celebration starts.
  ReduceMotion();
  sb::Scene& scene = Finish();
  game::GameEventsHolder::Instance()->PlayerFinishedRaise();
  world.StepFrames(6, kFrame);
  // Six particles in place of the burst's 40.
  EXPECT_EQ(scene.Find("Finish/Confetti")->GetComponent<sb::ParticleSystem>()->ParticleCount(), 6);
  EXPECT_EQ(scene.Find("Finish/Arch")->GetTransform().LocalScale(), sb::Vec3(2, 1, 1));
}

// The first level's result screen after a run that killed the first
// platform: its coins fly to the counter and land, one per 10 earned.
struct ResultCoins : Celebrations {
  void Play(bool reduceMotion) {
    world_test::RegisterTypes();
    if (reduceMotion) ReduceMotion();
    // The builder must be installed before LoadSceneNow, which relies on it to fill the scene.
    sb::InstallSceneBuilder(world);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(1, &error)) << error;
    world.Step(kFrame);
    game::GameEventsHolder::Instance()->GameplayStartedRaise();
    auto* killer = world.ActiveScene().CreateObject("Test Killer").AddComponent<world_test::FixedAttacker>();
    // These kills earn the money that the coins stand for, so they come after the start of play
    // and before the finish.
    for (auto& enemy : game::ReferencesHolder::Instance()->Platforms()[0]->EnemyControllers())
      enemy->DamageReciever()->TakeDamage(killer);
    game::GameEventsHolder::Instance()->PlayerFinishedRaise();
    // Passing true also finds inactive objects, which matters because the result panel is not
    // shown yet.
    coins = world.ActiveScene().FindObjectOfType<game::CoinFlight>(true);
    ASSERT_NE(coins, nullptr);
    // The result panel shows after its delay and reveal.
    for (int i = 0; i < 60 * 6 && coins->Sent() == 0; ++i) world.Step(kFrame);
  }
  game::CoinFlight* coins = nullptr;
};

TEST_F(ResultCoins, CoinsFlyOnePerTenEarnedAndAllLand) {
  Play(false);
  // 2 * 10 = 20 earned, and one coin per 10 makes two.
  EXPECT_EQ(coins->Sent(), 2);  // two punchers at 10 each
  EXPECT_GT(coins->Flying(), 0);
  // A second and a half for both coins to reach the counter.
  world.StepFrames(90, kFrame);
  EXPECT_EQ(coins->Flying(), 0);
}

TEST_F(ResultCoins, WithReduceMotionNoCoinFlies) {
  Play(true);
  // Since nothing is sent, the loop in Play ran its full six seconds, so the 0 does not come from
  // looking too early.
  EXPECT_EQ(coins->Sent(), 0);
  EXPECT_EQ(coins->Flying(), 0);
}

}  // namespace
