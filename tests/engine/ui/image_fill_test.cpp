/*
 * Checks how a filled Image decides which part of its rectangle is visible. One test asks whether
 * single points are covered for different methods, origins, directions and amounts; the other
 * checks the clamping of the amount and the rectangle left after a partial fill.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace sb {
namespace {

// One fill setting and one point to test. The meaning of origin depends on the method: 1 is the
// right edge for Horizontal but the top edge for Vertical.
struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vec2 point;  // fraction of the rect
  bool covered;
};

TEST(ImageFill, CoverageByMethodOriginAndAmount) {
  World world;
  world.NewScene("ui");
  GameObject& go = world.ActiveScene().CreateObject("Bar", nullptr, true);
  auto* img = go.AddComponent<Image>();
  img->SetType(ImageType::Filled);
  // The radial quarters use 0.26 because the points at mid-height lie exactly 90 degrees from the
  // top, on the very edge of a 0.25 fill. The empty case tests x = 0, where comparing with "at
  // most the amount" would wrongly count the edge as covered.
  const FillCase cases[] = {
      {"horizontal from the left, inside", FillMethod::Horizontal, 0, true, 0.7f, {0.6f, 0.5f}, true},
      {"horizontal from the left, beyond", FillMethod::Horizontal, 0, true, 0.7f, {0.8f, 0.5f}, false},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, {0.9f, 0.1f}, true},
      {"horizontal from the right, left part empty", FillMethod::Horizontal, 1, true, 0.25f, {0.5f, 0.1f}, false},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.4f}, true},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.4f}, false},
      {"radial from the top, clockwise: quarter reaches the right", FillMethod::Radial360, 2, true, 0.26f, {0.9f, 0.5f}, true},
      {"radial from the top, clockwise: quarter misses the left", FillMethod::Radial360, 2, true, 0.26f, {0.1f, 0.5f}, false},
      {"radial from the top, anticlockwise: quarter reaches the left", FillMethod::Radial360, 2, false, 0.26f, {0.1f, 0.5f}, true},
      {"radial from the bottom, half covers the left", FillMethod::Radial360, 0, true, 0.5f, {0.1f, 0.6f}, true},
      {"radial from the bottom, half leaves the right", FillMethod::Radial360, 0, true, 0.5f, {0.9f, 0.6f}, false},
      {"empty covers nothing", FillMethod::Horizontal, 0, true, 0.0f, {0.0f, 0.5f}, false},
      {"full covers everything", FillMethod::Radial360, 3, true, 1.0f, {0.99f, 0.01f}, true},
  };
  // One image serves all cases, so each pass sets all four fill properties and nothing carries
  // over from the case before.
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    EXPECT_EQ(img->FillCovers(c.point), c.covered);
  }
}

TEST(ImageFill, AmountIsClampedAndShapesTheVisibleRect) {
  World world;
  world.NewScene("ui");
  GameObject& go = world.ActiveScene().CreateObject("Bar", nullptr, true);
  auto& rt = static_cast<RectTransform&>(go.GetTransform());
  rt.SetSizeDelta({200, 20});
  auto* img = go.AddComponent<Image>();
  img->SetType(ImageType::Filled);
  // Amounts outside 0 to 1 are pulled to the nearer limit when set, so the getter returns the
  // clamped number.
  img->SetFillAmount(1.5f);
  EXPECT_EQ(img->FillAmount(), 1.0f);
  img->SetFillAmount(-1);
  EXPECT_EQ(img->FillAmount(), 0.0f);
  img->SetFillAmount(0.25f);
  Rect r = img->FilledLocalRect();
  // The rectangle is centred on its origin and 200 wide, so it begins at -100. A quarter fill from
  // the left keeps 50 of that width.
  EXPECT_FLOAT_EQ(r.x, -100);
  EXPECT_FLOAT_EQ(r.width, 50);
  img->SetFillOrigin(1);
  r = img->FilledLocalRect();
  // Filled from the right, the same 50 units end at +100 and so begin at 50.
  EXPECT_FLOAT_EQ(r.x, 50);
}

}  // namespace
}  // namespace sb
