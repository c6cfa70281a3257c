// The player's text size: labels grow by the scale where their rect has
// room, keep to what the rect holds where it has not, never shrink below
// their plain size, and are untouched at scale 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"

namespace sb {
namespace {

// The text scale is static and shared by every label, so each test starts at scale 1 and TearDown
// puts it back; otherwise the last scale set here would carry into later tests in the same
// process.
class LabelTextScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves scene and canvas null. The test body then doesn't run, and TearDown
    // touches only the static scale.
    if (!Font::Default()) GTEST_SKIP() << "no default font";
    Screen::Reset();
    scene = &world.NewScene("ui");
    GameObject& c = scene->CreateObject("Canvas", nullptr, true);
    c.AddComponent<Canvas>()->SetReferenceResolution({540, 960});
    canvas = &c.GetTransform();
  }
  void TearDown() override { Label::SetTextScale(1); }

  Label& Make(const std::string& text, float size, Vec2 rect, bool autoFit = false, bool wrap = false) {
    GameObject& go = scene->CreateObject(text, canvas, true);
    auto& rt = static_cast<RectTransform&>(go.GetTransform());
    rt.SetSizeDelta(rect);
    auto* label = go.AddComponent<Label>();
    label->SetText(text);
    label->SetSize(size);
    label->SetAutoFit(autoFit);
    label->SetWrap(wrap);
    return *label;
  }
  // The glyphs' extent in the label's local space.
  static Rect Extent(const Label& label) {
    std::vector<GlyphQuad> quads;
    label.BuildGlyphs(quads);
    // The bounds start inverted so that the first quad sets both corners. A label without quads
    // would come out with a negative size, so callers need text that draws something.
    Vec2 lo(1e30f), hi(-1e30f);
    for (const GlyphQuad& q : quads) lo = glm::min(lo, q.rect.Min()), hi = glm::max(hi, q.rect.Max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  static bool Within(const Rect& inner, const Rect& outer) {
    // Half a unit of slack on each side absorbs rounding in the glyph edges.
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.Max().x <= outer.Max().x + 0.5f &&
           inner.Max().y <= outer.Max().y + 0.5f;
  }

  World world;
  Scene* scene = nullptr;
  Transform* canvas = nullptr;
};

TEST_F(LabelTextScaleTest, RoomyLabelsGrowByTheScaleAndTightOnesKeepToTheirRect) {
  Label& roomy = Make("PLAY", 40, {600, 200});
  Label& narrow = Make("A TITLE THAT FILLS ITS ROW", 40, {0, 200});  // width set below
  const float plainWidth = Font::Default()->MeasureWidth(narrow.Text(), 40);
  // The rect is the plain width plus 20, so the text has some room to grow but less than the full
  // 1.3 would take.
  static_cast<RectTransform&>(narrow.GetTransform()).SetSizeDelta({plainWidth + 20, 200});
  Label& low = Make("LOW", 40, {600, 0});
  const Rect lowPlain = Extent(low);
  // Ten percent of spare height caps the growth at 40 * 1.1 = 44, short of the 52 that the scale
  // asks for. The plain extent has to be measured before the scale changes.
  static_cast<RectTransform&>(low.GetTransform()).SetSizeDelta({600, lowPlain.height * 1.1f});
  Label& shrunk = Make("A VERY LONG PRICE LINE", 40, {150, 100}, /*autoFit=*/true);
  const float shrunkPlain = shrunk.EffectiveSize();
  // Auto-fit must already have shrunk this label, or the later check that it keeps its size would
  // prove nothing.
  ASSERT_LT(shrunkPlain, 40);

  Label::SetTextScale(1.3f);
  EXPECT_FLOAT_EQ(roomy.EffectiveSize(), 52);
  EXPECT_GE(narrow.EffectiveSize(), 40);
  EXPECT_LT(narrow.EffectiveSize(), 52);
  EXPECT_LE(Extent(narrow).width, plainWidth + 20 + 0.5f) << "grows only into its rect";
  EXPECT_NEAR(low.EffectiveSize(), 44, 0.5f) << "as tall as its rect holds";
  EXPECT_FLOAT_EQ(shrunk.EffectiveSize(), shrunkPlain) << "already as wide as its rect";

  Label::SetTextScale(1);
  EXPECT_FLOAT_EQ(roomy.EffectiveSize(), 40);
  EXPECT_FLOAT_EQ(narrow.EffectiveSize(), 40);
  EXPECT_FLOAT_EQ(shrunk.EffectiveSize(), shrunkPlain);
  // The scale is clamped to 1 through 2: 9 is stored as 2, and 0.2 as 1.
  Label::SetTextScale(9);
  EXPECT_EQ(Label::TextScale(), 2.0f);
  Label::SetTextScale(0.2f);
  EXPECT_EQ(Label::TextScale(), 1.0f);
}

TEST_F(LabelTextScaleTest, WrappedTextGrowsWhileItsLinesStillFitTheRect) {
  Label& wrapped = Make("Tap and hold anywhere to steer the hero", 30, {300, 200}, false, true);
  const Rect rect = wrapped.Rect().LocalRect();
  // The text must fit at its plain size first, so that the check after scaling tests the growth
  // alone.
  ASSERT_TRUE(Within(Extent(wrapped), rect));
  Label::SetTextScale(1.3f);
  EXPECT_GT(wrapped.EffectiveSize(), 30);
  EXPECT_TRUE(Within(Extent(wrapped), rect));
  // Too little room for any growth: the plain size, not smaller.
  static_cast<RectTransform&>(wrapped.GetTransform()).SetSizeDelta({300, 0});
  EXPECT_FLOAT_EQ(wrapped.EffectiveSize(), 30);
}

}  // namespace
}  // namespace sb
