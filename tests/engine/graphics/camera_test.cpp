/*
 * Checks how a camera is picked as the main one and how it maps points between world, viewport,
 * screen and rays. The fixture makes a world with one tagged camera, and the tests move, turn,
 * parent or disable it and compare the result with distances and angles worked out by hand. An
 * unrotated camera looks along +z, and the z of a projected point is its distance in front of the
 * camera.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/ui/screen.h"

namespace sb {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen's size is shared by the whole process, and the screen-point test divides by it.
    Screen::Reset();
    world.NewScene("cam");
    GameObject& go = world.ActiveScene().CreateObject("Main Camera");
    go.SetTag("MainCamera");
    cam = go.AddComponent<Camera>();
  }
  World world;
  Camera* cam = nullptr;
};

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndSkipsDisabledOnes) {
  GameObject& other = world.ActiveScene().CreateObject("Other");
  // Untagged, so it is picked only once the tagged camera is disabled.
  other.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), other.GetComponent<Camera>());
  other.SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ViewportPointsAreUnmirroredWithDistanceInZ) {
  cam->GetTransform().SetPosition({0, 0, -10});
  Vec3 centre = cam->WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  // +x is to the right of the picture and +y up.
  EXPECT_GT(cam->WorldToViewportPoint({1, 0, 0}).x, 0.5f);
  EXPECT_GT(cam->WorldToViewportPoint({0, 1, 0}).y, 0.5f);
  // The point lies 10 behind the camera, so its distance is negative.
  EXPECT_LT(cam->WorldToViewportPoint({0, 0, -20}).z, 0);
  // The top edge of the view at distance d is d * tan(fov / 2) up.
  float top = 10 * std::tan(30 * kDeg2Rad);
  // 30 degrees is half the default field of view; at distance 10 the edge is about 5.77 up.
  EXPECT_NEAR(cam->WorldToViewportPoint({0, top, 0}).y, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ViewportPointsFollowTheCameraAndItsParentAndFieldOfViewBetweenProjections) {
  GameObject& rig = world.ActiveScene().CreateObject("Rig");
  cam->GetTransform().SetParent(&rig.GetTransform(), false);
  cam->GetTransform().SetLocalPosition({0, 0, -10});
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 0}).z, 10, 1e-4f);
  // Moving only the rig brings the camera from z = -10 to -6. Projecting between the changes would
  // expose a view kept from before.
  rig.GetTransform().SetPosition({0, 0, 4});
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 0}).z, 6, 1e-4f) << "the parent moved";
  cam->GetTransform().SetLocalRotation(QuatFromEuler({0, 180, 0}));
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 0, 0}).z, -6, 1e-4f) << "turned away";
  cam->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
  const float top = 6 * std::tan(30 * kDeg2Rad);
  EXPECT_NEAR(cam->WorldToViewportPoint({0, top, 0}).y, 1.0f, 1e-4f);
  // Half of 90 is 45 degrees, whose tangent is 1, so at distance 6 the edge is 6 up.
  cam->SetFieldOfView(90);
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 6, 0}).y, 1.0f, 1e-4f) << "a wider view";
}

TEST_F(CameraTest, ScreenPointsRoundTripThroughRaysAndTheProjection) {
  cam->GetTransform().SetPosition({3, 8, -6});
  cam->GetTransform().LookAt({0, 0, 2});
  const Vec3 points[] = {{0, 0, 2}, {1, 2, 3}, {-4, 0.5f, 6}};
  for (Vec3 p : points) {
    Vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - p), 0, 1e-3f);
    // Dropping z leaves just the place on the screen, so the ray must pass through p without
    // knowing its distance.
    Ray ray = cam->ScreenPointToRay(Vec2(s));
    Vec3 toP = glm::normalize(p - ray.origin);
    EXPECT_NEAR(glm::dot(toP, ray.direction), 1.0f, 1e-4f);
    // The GL matrices agree with the analytic projection.
    Vec4 clip = cam->ViewProjection() * Vec4(p, 1);
    // Dividing by w gives -1 to 1, which the next lines shift to the 0 to 1 of a viewport.
    Vec2 ndc = Vec2(clip) / clip.w;
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, s.x / Screen::Width(), 1e-4f);
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, s.y / Screen::Height(), 1e-4f);
  }
}

}  // namespace
}  // namespace sb
