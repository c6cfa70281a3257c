// The social start as the menu and the levels carry it: the first one made
// survives scene loads and reports each activation once, after the SDK's
// initialisation; later copies leave without a word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/loader.h"
#include "engine/services/social.h"
#include "game/flow/social_init.h"
#include "game/world/level_fixture.h"

namespace {

struct SocialStart : ::testing::Test {
  void SetUp() override {
    world_test::RegisterTypes();
    sb::Social::Reset();
  }
  void TearDown() override {
    world.NewScene("empty");
    sb::Social::Reset();
  }
  // A scene holding the social start's template, as the menu and levels do.
  void LoadSceneWithSocialInit() {
    sb::Scene& scene = world.NewScene("social");
    std::string error;
    ASSERT_TRUE(sb::ContentLoader::BuildSceneJson(
        nlohmann::json::parse(R"({"type": "Scene", "objects": [
          {"name": "Other"}, {"prefab": "prefabs/social_init.json", "name": "Social Init"}]})"),
        "scenes/social.json", scene, error))
        << error;
    std::vector<sb::GameObject*> roots = scene.Roots();
    scene.Birth(roots);
  }
  void Step(int frames = 1) { world.StepFrames(frames, world_test::kFrame); }
  int SocialInits() {
    return static_cast<int>(world.PersistentScene().FindObjectsOfType<game::SocialInit>().size() +
                            world.ActiveScene().FindObjectsOfType<game::SocialInit>().size());
  }

  sb::World world;
};

TEST_F(SocialStart, TheFirstStartSurvivesLoadsAndReportsTheActivationOnceInitialised) {
  LoadSceneWithSocialInit();
  ASSERT_NE(game::SocialInit::Instance(), nullptr);
  EXPECT_EQ(&game::SocialInit::Instance()->GetScene(), &world.PersistentScene());
  EXPECT_TRUE(sb::Social::IsInitializing());
  EXPECT_EQ(sb::Social::ActivationCount(), 0) << "the activation waits for the SDK";
  Step(2);
  EXPECT_TRUE(sb::Social::IsInitialized());
  EXPECT_EQ(sb::Social::ActivationCount(), 1);

  for (int load = 0; load < 3; ++load) {
    LoadSceneWithSocialInit();
    Step(2);
  }
  EXPECT_EQ(SocialInits(), 1) << "the copies in later scenes removed themselves";
  EXPECT_EQ(sb::Social::ActivationCount(), 1);
  EXPECT_EQ(sb::Social::InitializeRequestCount(), 1);
}

TEST_F(SocialStart, EveryReturnToTheForegroundIsAnActivationAndGoingAwayIsNot) {
  LoadSceneWithSocialInit();
  world.SetApplicationPaused(false);  // back before the SDK is ready: waits too
  Step(2);
  EXPECT_EQ(sb::Social::ActivationCount(), 2);
  world.SetApplicationPaused(true);
  EXPECT_EQ(sb::Social::ActivationCount(), 2);
  world.SetApplicationPaused(false);
  EXPECT_EQ(sb::Social::ActivationCount(), 3) << "initialised: reported at once";
}

}  // namespace
