#include <gtest/gtest.h>

#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_events_holder.h"
#include "game/player/move_handler.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"
#include "game/ui/new_joystick_handler.h"
#include "hero_fixture.h"

namespace {

// The shipped test level: the hero prefab on one platform surface, the hub,
// the registry, the time scaler, the kill zone and the joystick canvas.
struct ShippedTestLevel : hero_test::HeroLevel {
  void SetUp() override {
    HeroLevel::SetUp();
    sb::Assets::Clear();
    sb::Assets::SetContentRoot(SKYBRAWL_DEFAULT_CONTENT);
    std::string error;
    ASSERT_TRUE(sb::InitContent(error)) << error;
    sb::SpriteAtlas::Install();  // the joystick's ring and knob name its pictures
    sb::Scene& scene = world.NewScene("test_level");
    ASSERT_TRUE(sb::ContentLoader::BuildSceneFile("scenes/test_level.json", scene, error)) << error;
    std::vector<sb::GameObject*> roots = scene.Roots();
    scene.Birth(roots);
    hero = scene.Find("Hero")->GetComponent<game::PlayerController>();
    ASSERT_NE(hero, nullptr);
    Step();
  }
  void TearDown() override {
    HeroLevel::TearDown();
    sb::Assets::Clear();
  }
  game::PlayerController* hero = nullptr;
};

TEST_F(ShippedTestLevel, AFiftyPixelDragWalksTheHeroAtHalfSpeedAlongTheDrag) {
  bool started = false;
  game::GameEventsHolder::Instance()->GameplayStarted.Add(nullptr, [&] { started = true; });
  world.GetInput().InjectPointerDown({270, 300});
  Step();
  EXPECT_TRUE(started);
  world.GetInput().InjectPointerMove({270, 350});  // 50 px up the screen
  Step(45);  // the smoothing catches up (to within 0.1 %)

  const sb::Vec3 from = hero->GetTransform().Position();
  Step(30);
  const sb::Vec3 moved = hero->GetTransform().Position() - from;
  EXPECT_NEAR(moved.z / 0.5f, 2.5f, 0.01f);  // units per second
  EXPECT_NEAR(moved.x, 0, 1e-3f);
  EXPECT_NEAR(moved.y, 0, 1e-3f);
  // Turned to face the steering at once.
  EXPECT_NEAR(hero->GetTransform().Forward().z, 1, 1e-3f);
}

TEST_F(ShippedTestLevel, TheSurfaceHoldsTheHeroAtItsEdge) {
  world.GetInput().InjectPointerDown({270, 300});
  Step();
  world.GetInput().InjectPointerMove({470, 300});
  Step(60 * 4);  // 20 units to the right on a 12-unit platform
  EXPECT_LT(hero->GetTransform().Position().x, 6.01f);
  EXPECT_GT(hero->GetTransform().Position().x, 4.5f);
}

TEST_F(ShippedTestLevel, TheJoystickShowsUnderTheFingerOnlyWhileItIsDown) {
  auto* joystick = world.ActiveScene().Find("Joystick Canvas/Touch Area")->GetComponent<game::NewJoystickHandler>();
  ASSERT_NE(joystick, nullptr);
  EXPECT_FALSE(joystick->IsVisible());
  world.GetInput().InjectPointerDown({200, 300});
  Step();
  EXPECT_TRUE(joystick->IsVisible());
  world.GetInput().InjectPointerMove({400, 300});
  Step(3);
  // Far beyond the ring: the knob stays on its travel ellipse.
  EXPECT_NEAR(glm::length(joystick->InputVector()), 1, 1e-4f);
  world.GetInput().InjectPointerUp();
  Step();
  EXPECT_FALSE(joystick->IsVisible());
  EXPECT_EQ(joystick->InputVector(), sb::Vec2(0));
}

TEST_F(ShippedTestLevel, TheKillZoneSwitchesOffTheTopmostAncestorOfWhatFalls) {
  sb::GameObject& crate = world.ActiveScene().CreateObject("Crate");
  crate.GetTransform().SetPosition({20, -5, 0});  // off the platform, above the zone
  sb::GameObject& part = world.ActiveScene().CreateObject("Part", &crate.GetTransform());
  part.AddComponent<sb::SphereCollider>();
  crate.AddComponent<sb::Rigidbody>();
  for (int i = 0; i < 120 && crate.ActiveSelf(); ++i) Step();
  EXPECT_FALSE(crate.ActiveSelf());
  EXPECT_TRUE(part.ActiveSelf());  // switched off with its parent, not on its own
  EXPECT_TRUE(world.ActiveScene().Find("Hero")->ActiveSelf());
}

}  // namespace
