/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a
 * rectangle inside its parent, and how a Canvas derives its scale and size from the screen. The
 * layout tests hang children under one 400 by 200 root and read the result through RectInParent,
 * CanvasRect or LocalPosition. Screen is static state, so it is reset before a test depends on it
 * and again by the test that resizes it.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace sb {
namespace {

class RectTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    world.NewScene("ui");
    root = &Make("Root", nullptr);
    // With anchors and pivot at zero the root's lower-left corner is the origin, so the children's
    // expected numbers can be read straight as canvas coordinates.
    root->SetAnchors(Vec2(0), Vec2(0));
    root->SetPivot(Vec2(0));
    root->SetSizeDelta({400, 200});
    root->SetAnchoredPosition({0, 0});
  }
  RectTransform& Make(const char* name, Transform* parent) {
    GameObject& go = world.ActiveScene().CreateObject(name, parent, true);
    // The cast is unchecked: it relies on the true passed to CreateObject giving the object a
    // RectTransform.
    return static_cast<RectTransform&>(go.GetTransform());
  }
  World world;
  RectTransform* root = nullptr;
};

struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Rect expectedInParent;  // parent rect is 400 x 200 with its origin at the lower-left
};

// Size is the anchor spread times the parent size plus sizeDelta; the corner is the anchor point
// plus the anchored position minus pivot times size. For the top stretch the width is 1 * 400 + 0,
// the top edge is 200 - 5 = 195, and a height of 30 puts y at 165.
TEST_F(RectTransformTest, AnchorsPivotAndAnchoredPositionPlaceTheRect) {
  const RectCase cases[] = {
      {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75, 100, 50}},
      {"top-right corner, pivot in its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {60, 40}, {330, 140, 60, 40}},
      {"lower-left, offset", {0, 0}, {0, 0}, {0, 0}, {25, 5}, {10, 10}, {25, 5, 10, 10}},
      {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 380, 160}},
      {"horizontal stretch at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}, {0, 165, 400, 30}},
      {"pivot off centre moves the rect, not the anchor point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {80, 20},
       {200, 80, 80, 20}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rt = Make(c.name, root);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.anchored);
    Rect r = rt.RectInParent();
    EXPECT_NEAR(r.x, c.expectedInParent.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expectedInParent.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expectedInParent.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expectedInParent.height, 1e-3f);
    EXPECT_EQ(rt.AnchoredPosition(), c.anchored);
  }
}

TEST_F(RectTransformTest, AnchoredPositionSurvivesParentResizeAndPivotChange) {
  RectTransform& rt = Make("Corner", root);
  rt.SetAnchors({1, 1}, {1, 1});
  rt.SetPivot({1, 1});
  rt.SetSizeDelta({50, 50});
  rt.SetAnchoredPosition({-10, -10});
  // The anchor follows the parent's corner to (800, 600), so the unchanged offset of -10 puts the
  // top-right corner at (790, 590).
  root->SetSizeDelta({800, 600});
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(-10, -10));
  EXPECT_NEAR(rt.CanvasRect().Max().x, 790, 1e-3f);
  EXPECT_NEAR(rt.CanvasRect().Max().y, 590, 1e-3f);
  // The offset stays and the rect moves: its lower-left corner now sits where the top-right one
  // was.
  rt.SetPivot({0, 0});
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(-10, -10));
  EXPECT_NEAR(rt.CanvasRect().Min().x, 790, 1e-3f);
}

TEST_F(RectTransformTest, StretchedChildFollowsParentSizeThroughTheHierarchy) {
  RectTransform& panel = Make("Panel", root);
  panel.SetAnchors({0, 0}, {1, 1});
  panel.SetSizeDelta({0, 0});
  RectTransform& inner = Make("Inner", &panel);
  inner.SetAnchors({0, 0}, {1, 0});
  inner.SetPivot({0.5f, 0});
  inner.SetSizeDelta({-10, 20});
  root->SetSizeDelta({300, 100});
  // Panel takes the root's new width of 300, so inner is 300 - 10 = 290 wide; its pivot at x = 150
  // leaves the left edge at 150 - 145 = 5.
  Rect r = inner.CanvasRect();
  EXPECT_NEAR(r.x, 5, 1e-3f);
  EXPECT_NEAR(r.width, 290, 1e-3f);
  EXPECT_NEAR(r.y, 0, 1e-3f);
  EXPECT_NEAR(r.height, 20, 1e-3f);
}

TEST_F(RectTransformTest, SettingLocalPositionMovesTheAnchoredPosition) {
  RectTransform& rt = Make("Moved", root);
  rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt.SetAnchoredPosition({0, 0});
  EXPECT_EQ(Vec2(rt.LocalPosition()), Vec2(200, 100));
  // The anchor point is (200, 100), so this position is 10 right of it and 10 below; z passes
  // through unchanged.
  rt.SetLocalPosition({210, 90, 3});
  EXPECT_EQ(rt.AnchoredPosition3D(), Vec3(10, -10, 3));
}

TEST_F(RectTransformTest, ReparentingWithoutKeepingPoseKeepsTheAnchoredPosition) {
  RectTransform& other = Make("Other", root);
  other.SetAnchors({0, 0}, {0, 0});
  other.SetPivot({0, 0});
  other.SetSizeDelta({100, 100});
  RectTransform& rt = Make("Marker", nullptr);
  rt.SetAnchors({1, 1}, {1, 1});
  rt.SetAnchoredPosition({-5, -5});
  // The anchor is now Other's corner at (100, 100), so the kept offset of -5 gives a local
  // position of 95.
  rt.SetParent(&other, false);
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(-5, -5));
  EXPECT_EQ(Vec2(rt.LocalPosition()), Vec2(95, 95));
}

TEST_F(RectTransformTest, SetSizeAccountsForTheAnchorSpread) {
  RectTransform& rt = Make("Half", root);
  rt.SetAnchors({0, 0}, {0.5f, 1});
  // The anchors already span 0.5 * 400 = 200 by 1 * 200 = 200, so the delta must be 150 - 200 and
  // 100 - 200.
  rt.SetSize({150, 100});
  EXPECT_EQ(rt.SizeDelta(), Vec2(-50, -100));
  EXPECT_EQ(rt.Size(), Vec2(150, 100));
}

TEST_F(RectTransformTest, ContainsWorldPointHonoursRotation) {
  RectTransform& rt = Make("Bar", root);
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetSizeDelta({100, 10});
  rt.SetAnchoredPosition({200, 100});
  EXPECT_TRUE(rt.ContainsWorldPoint({240, 100, 0}));
  // A quarter turn lays the bar's length along y: a point 40 to the side now misses its thickness
  // of 10, while one 40 up is inside.
  rt.SetLocalEulerAngles({0, 0, 90});
  EXPECT_FALSE(rt.ContainsWorldPoint({240, 100, 0}));
  EXPECT_TRUE(rt.ContainsWorldPoint({200, 140, 0}));
}

struct ScaleCase {
  Vec2 screen, reference;
  float match, expected;
};

// The blend multiplies powers of the two ratios. In the last case the ratios are 2 and 0.5, and
// sqrt(2) * sqrt(0.5) = 1, where a plain average would give 1.25.
TEST(CanvasScaling, BlendsWidthAndHeightRatiosGeometrically) {
  const ScaleCase cases[] = {
      {{540, 960}, {1080, 1920}, 0.5f, 0.5f},
      {{1080, 1920}, {1080, 1920}, 0.0f, 1.0f},
      {{1080, 960}, {1080, 1920}, 0.0f, 1.0f},   // match width
      {{1080, 960}, {1080, 1920}, 1.0f, 0.5f},   // match height
      {{2160, 960}, {1080, 1920}, 0.5f, 1.0f},   // twice as wide, half as tall
  };
  for (const ScaleCase& c : cases)
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, c.reference, c.match), c.expected, 1e-4f);
}

TEST(CanvasScaling, ScreenCanvasCoversTheScreenInCanvasUnits) {
  Screen::Reset();
  World world;
  world.NewScene("ui");
  GameObject& go = world.ActiveScene().CreateObject("Canvas", nullptr, true);
  auto* canvas = go.AddComponent<Canvas>();
  canvas->SetReferenceResolution({1080, 1920});
  canvas->FitToScreen();
  EXPECT_EQ(canvas->Rect().Size(), Vec2(1080, 1920));
  Screen::SetSize(1080, 1920);
  canvas->FitToScreen();
  EXPECT_EQ(canvas->Rect().Size(), Vec2(1080, 1920));
  EXPECT_EQ(canvas->ScreenToCanvas({540, 960}), Vec2(540, 960));
  // Insets: the reference layout scales to what they leave, and the canvas
  // still covers the whole screen.
  Screen::SetSize(1440, 3200);
  Screen::SetSafeArea({40, 60, 1360, 3020});
  // No match value is set on this canvas, so the 0.5 here also pins its default. The scale comes
  // to about 1.407, which makes the canvas about 1023 by 2274 units.
  EXPECT_NEAR(canvas->ScaleFactor(), Canvas::ScaleFactorFor({1360, 3020}, {1080, 1920}, 0.5f), 1e-5f);
  canvas->FitToScreen();
  EXPECT_NEAR(canvas->Rect().Size().x * canvas->ScaleFactor(), 1440, 1e-2f);
  EXPECT_NEAR(canvas->Rect().Size().y * canvas->ScaleFactor(), 3200, 1e-2f);
  Screen::Reset();
}

}  // namespace
}  // namespace sb
