// The camera keeps the arena's width on any portrait phone, from 9:16 to
// 9:21, and shows the hero big enough to read on a 1080 x 2400 screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/graphics/camera.h"
#include "engine/services/prefs.h"
#include "engine/ui/screen.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/camera_framing.h"
#include "game/player/player_controller.h"

namespace {

struct Phone {
  int width, height;
};
constexpr Phone kPhones[] = {{1080, 1920}, {1080, 2160}, {1080, 2340}, {1080, 2400}, {1080, 2520}};

struct Framing : ::testing::Test {
  void SetUp() override { sb::Prefs::OpenInMemory(); }
  void TearDown() override {
    sb::Screen::Reset();
    sb::Prefs::Close();
  }
};

// The horizontal viewport span of a segment `width` metres across the view at the point the camera frames.
std::pair<float, float> SpanAtFocus(const sb::Camera& cam, float distance, float width) {
  const sb::Transform& t = cam.GetTransform();
  const sb::Vec3 focus = t.Position() + t.Forward() * distance;
  return {cam.WorldToViewportPoint(focus - t.Right() * (width / 2)).x,
          cam.WorldToViewportPoint(focus + t.Right() * (width / 2)).x};
}

TEST_F(Framing, TheFramedWidthFillsTheScreensWidthOnEveryPortraitShape) {
  sb::World world;
  sb::GameObject& go = world.ActiveScene().CreateObject("Camera");
  go.GetTransform().SetLocalEulerAngles({42, 0, 0});
  auto* cam = go.AddComponent<sb::Camera>();
  cam->SetFieldOfView(55);
  auto* framing = go.AddComponent<game::CameraFraming>();
  float lastDistance = 0;
  for (const Phone& p : kPhones) {
    sb::Screen::SetSize(p.width, p.height);
    framing->Frame();
    auto [left, right] = SpanAtFocus(*cam, framing->Distance(), 14);
    EXPECT_NEAR(left, 0, 1e-3f) << p.width << "x" << p.height;
    EXPECT_NEAR(right, 1, 1e-3f) << p.width << "x" << p.height;
    EXPECT_GT(framing->Distance(), lastDistance) << "a narrower screen steps back";
    lastDistance = framing->Distance();
  }
}

TEST_F(Framing, TheFirstLevelShowsTheWholeFramedWidthAndAHeroOfAtLeastSevenPercent) {
  for (const Phone& p : kPhones) {
    sb::Screen::SetSize(p.width, p.height);
    sb::World world;
    sb::InstallSceneBuilder(world);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(1, &error)) << error;
    game::GameEventsHolder::Instance()->GameplayStartedRaise();
    world.StepFrames(60, 1.0f / 60);
    sb::Camera* cam = sb::Camera::Main();
    ASSERT_NE(cam, nullptr);
    auto* framing = cam->GetComponent<game::CameraFraming>();
    ASSERT_NE(framing, nullptr);
    const std::string phone = std::to_string(p.width) + "x" + std::to_string(p.height);

    // The designer's width at the focus, whole: nothing of it off either side.
    auto [left, right] = SpanAtFocus(*cam, framing->Distance(), framing->FrameWidth());
    EXPECT_GE(left, -1e-3f) << phone;
    EXPECT_LE(right, 1 + 1e-3f) << phone;

    // The hero, feet to head, on the screen and big enough to read.
    sb::Transform& hero = game::ReferencesHolder::Instance()->Player()->GetTransform();
    const sb::Vec3 feet = cam->WorldToViewportPoint(hero.Position());
    const sb::Vec3 head = cam->WorldToViewportPoint(hero.Position() + sb::Vec3(0, 1.8f, 0));
    EXPECT_GT(feet.y, 0.1f) << phone;
    EXPECT_LT(head.y, 0.9f) << phone;
    if (p.height == 2400) {
      EXPECT_GE(head.y - feet.y, 0.07f) << phone;
    }
  }
}

}  // namespace
