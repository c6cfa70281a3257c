#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/screen.h"

namespace sb {
namespace {

struct RowCase {
  const char* name;
  bool centre, forceExpand, controlHeight;
  std::vector<float> wantX;  // left edges of the active children
  float wantWidth0;          // the first child's width
  float wantY, wantHeight;   // every child's bottom edge and height
  bool fitWidth = false;
  float wantRowWidth = 200;
  bool stretchKids = false;  // anchored to the row's full height, 10 short of it
};

class HorizontalLayoutGroupTest : public ::testing::TestWithParam<RowCase> {};

// A 200 x 50 row padded 5 on the left, spacing 10, with children 20, 40
// (switched off), 40 and 60 wide and 10 high.
TEST_P(HorizontalLayoutGroupTest, PlacesTheActiveChildrenInARow) {
  const RowCase& c = GetParam();
  Screen::Reset();
  World world;
  Scene& scene = world.NewScene("ui");
  GameObject& canvas = scene.CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>();
  GameObject& row = scene.CreateObject("Row", &canvas.GetTransform(), true);
  auto& rowRt = static_cast<RectTransform&>(row.GetTransform());
  rowRt.SetAnchors(Vec2(0), Vec2(0));
  rowRt.SetSizeDelta({200, 50});
  std::vector<RectTransform*> kids;
  for (float w : {20.0f, 40.0f, 40.0f, 60.0f}) {
    GameObject& k = scene.CreateObject("Kid", &row.GetTransform(), true);
    auto& rt = static_cast<RectTransform&>(k.GetTransform());
    if (c.stretchKids) rt.SetAnchors({0.5f, 0}, {0.5f, 1});
    rt.SetSizeDelta({w, c.stretchKids ? -10.0f : 10.0f});
    kids.push_back(&rt);
  }
  kids[1]->GetGameObject().SetActive(false);
  kids.erase(kids.begin() + 1);
  auto* group = row.AddComponent<HorizontalLayoutGroup>();
  group->SetSpacing(10);
  group->SetPadding({5, 0, 0, 0});
  group->SetChildAlignmentCenter(c.centre);
  group->SetChildForceExpandWidth(c.forceExpand);
  group->SetChildControlHeight(c.controlHeight);
  group->SetFitWidth(c.fitWidth);
  // Twice: a second pass over a laid-out row moves nothing.
  // Edges are read from the row's lower-left corner.
  for (int pass = 0; pass < 2; ++pass) {
    group->Apply();
    const Vec2 corner = rowRt.LocalRect().Min();
    EXPECT_NEAR(rowRt.Size().x, c.wantRowWidth, 1e-3f);
    for (size_t i = 0; i < kids.size(); ++i) {
      Rect r = kids[i]->RectInParent();
      EXPECT_NEAR(r.x - corner.x, c.wantX[i], 1e-3f) << "child " << i << " pass " << pass;
      EXPECT_NEAR(r.y - corner.y, c.wantY, 1e-3f) << "child " << i << " pass " << pass;
      EXPECT_NEAR(r.height, c.wantHeight, 1e-3f) << "child " << i;
    }
    EXPECT_NEAR(kids[0]->RectInParent().width, c.wantWidth0, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HorizontalLayoutGroupTest,
    ::testing::Values(
        // 20 + 40 + 60 and two gaps of 10 make 140, centred in the 195 left after the padding.
        RowCase{"Centred", true, false, false, {32.5f, 62.5f, 112.5f}, 20, 20, 10},
        RowCase{"FromTheLeft", false, false, false, {5, 35, 85}, 20, 20, 10},
        // (195 - 20) / 3 each, filling the row.
        RowCase{"Expanded", true, true, true, {5, 5 + 175.0f / 3 + 10, 5 + 2 * (175.0f / 3 + 10)}, 175.0f / 3, 0, 50},
        // The row shrinks to its 140 of children and its 5 of padding.
        RowCase{"FitsItsWidth", true, false, false, {5, 35, 85}, 20, 20, 10, true, 145},
        // Measured against the row they stand in: 50 - 10 high, then pinned at that size.
        RowCase{"StretchedChildrenKeepTheirHeight", true, false, false, {32.5f, 62.5f, 112.5f}, 20, 5, 40, false, 200,
                true}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sb
