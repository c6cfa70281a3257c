// The card strip under a finger, and the 3D strip through its notifications.

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/screen.h"
#include "game/menu/menu_fixture.h"
#include "game/menu/page_item_3d.h"
#include "game/menu/page_swiper.h"
#include "game/menu/page_swiper_3d.h"

namespace game {
namespace {

// Opens the real menu and counts the strip's PageChanged events. The listener is added after Open,
// so events raised while the menu is being built are not counted.
class Strip : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    Open();
    Swiper().PageChanged.Add(nullptr, [this] { ++changes; });
  }
  float X() { return Swiper().PanelLocation().x; }
  int changes = 0;
};

TEST_F(Strip, DragsSnapBackBelowTheThresholdAndOtherwiseMoveWholePagesClampedToTheStrip) {
  struct Case {
    int from;
    float pages;
    int to;
  };
  // Positive pages move forward, and the snap threshold lies somewhere between 0.15 and 0.3 of a
  // width. The last two cases would reach pages 6 and 0 without the clamp: two pages on from 4,
  // and one back from 1.
  const Case cases[] = {
      {2, 0.15f, 2},   // snaps back
      {2, -0.15f, 2},  // either way
      {2, 0.3f, 3},    {2, -0.3f, 1}, {1, 1.4f, 3},  // 1 to just under 2 widths: two pages
      {4, 1.4f, 5},                                  // clamped at the last page
      {1, -0.6f, 1},                                 // and at the first
  };
  for (const Case& c : cases) {
    Swiper().ChangeCurrentPage(c.from, false);
    // Zeroed after the jump to the starting page, so only the move caused by the drag is counted.
    changes = 0;
    DragStrip(c.pages);
    // DragStrip ends on the release frame, so the event must come later, when the animated move
    // finishes.
    EXPECT_EQ(changes, 0) << "the move is still running";
    Settle();
    EXPECT_EQ(Swiper().CurrentPage(), c.to) << c.from << " dragged " << c.pages;
    EXPECT_EQ(changes, 1) << "every move raises PageChanged when it ends, a snap back too";
    // Pages count from 1 and the strip moves left as they rise, so page 3 rests at minus two page
    // widths.
    EXPECT_NEAR(X(), -Swiper().PageWidth() * (c.to - 1), 1e-3f);
    EXPECT_FALSE(Swiper().IsSwiping());
  }
}

TEST_F(Strip, TheStripFollowsTheFingerWhileDragged) {
  const float unit = PixelsPerUnit();
  const sb::Vec2 from(400, ScreenCentre(CardPath(0) + "/Icon").y);
  sb::Input& input = world.GetInput();
  input.InjectPointerDown(from);
  Step();
  input.InjectPointerMove(from - sb::Vec2(60, 0));
  Step();
  auto& rt = static_cast<sb::RectTransform&>(Find(kCards).GetTransform());
  // The finger moves in pixels and the strip in canvas units, hence the division: at 2 pixels per
  // unit, 60 pixels would move it by 30. Page 1 rests at 0, so the position equals the offset.
  EXPECT_NEAR(rt.AnchoredPosition().x, -60 / unit, 1e-3f);
  EXPECT_TRUE(Swiper().IsSwiping());
  input.InjectPointerUp(from - sb::Vec2(60, 0));
  Step();
}

TEST_F(Strip, TapsInTheOuterQuartersStepOnePageAndATapRightAfterADragDoesNothing) {
  const float y = ScreenCentre(CardPath(0) + "/Icon").y;
  const float w = static_cast<float>(sb::Screen::Width());
  Swiper().ChangeCurrentPage(3, false);
  // 0.1 and 0.9 of the width lie in the outer quarters, which end at 0.25 and 0.75.
  Tap(sb::Vec2(w * 0.1f, y));
  Settle();
  EXPECT_EQ(Swiper().CurrentPage(), 2);
  Tap(sb::Vec2(w * 0.5f, y + 150));  // the middle half, off the buttons
  Settle();
  EXPECT_EQ(Swiper().CurrentPage(), 2);
  Tap(sb::Vec2(w * 0.9f, y));
  Settle();
  EXPECT_EQ(Swiper().CurrentPage(), 3);

  DragStrip(0.5f);
  // Half a page from page 3 leads to page 4. Page 5 exists, so if this tap counted as well, the
  // strip would end there and the check would fail.
  Tap(sb::Vec2(w * 0.9f, y));  // the strip has not settled yet
  Settle();
  EXPECT_EQ(Swiper().CurrentPage(), 4);
}

// Four items under one root with a page width of 2, so page n rests at x = -2 * (n - 1). Events
// are made by hand and passed straight to the handlers, so distances are plain pixels with no
// canvas scale or pointer routing in between.
class Strip3D : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Scene& scene = world.NewScene("strip");
    sb::GameObject& root = scene.CreateObject("Strip");
    for (int i = 0; i < 4; ++i) {
      sb::GameObject& item = scene.CreateObject("Item", &root.GetTransform());
      items[i] = item.AddComponent<PageItem3D>();
    }
    // The items exist and the root is in place before the swiper is added, so it starts from this
    // position. The frame stepped at the end lets the components start before a test sends input.
    root.GetTransform().SetPosition(sb::Vec3(0, 1, 5));
    swiper = root.AddComponent<PageSwiper3D>();
    swiper->SetPageWidth(2);
    swiper->TotalPages = 4;
    swiper->PageChanged.Add(nullptr, [this] { ++changes; });
    world.StepFrames(1, 1 / 60.0f);
  }
  static sb::PointerEvent At(float x) {
    sb::PointerEvent e;
    e.position = sb::Vec2(x, 300);
    return e;
  }
  void Press(float x) { swiper->OnPointerDown(At(x)); }
  void DragTo(float x) {
    sb::PointerEvent e = At(x);
    e.dragging = true;
    swiper->OnDrag(e);
  }
  void Release(float x) { swiper->OnPointerUp(At(x)); }
  sb::Vec3 Position() { return swiper->GetTransform().Position(); }

  sb::World world;
  PageSwiper3D* swiper = nullptr;
  PageItem3D* items[4] = {};
  int changes = 0;
};

TEST_F(Strip3D, ItemsAreNumberedInHierarchyOrderAndATapGoesToItsPage) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->Index(), i + 1);
  // items[2] is page 3, at -2 * 2 = -4. The 40 frames, about 0.67 seconds, give the move time to
  // finish.
  items[2]->OnPointerTap(At(0));
  world.StepFrames(40, 1 / 60.0f);
  EXPECT_EQ(swiper->CurrentPage(), 3);
  EXPECT_NEAR(Position().x, -4, 1e-4f);
  EXPECT_EQ(changes, 1);
  sb::PointerEvent dragged = At(0);
  dragged.dragging = true;
  // items[0] would lead to page 1, so staying on page 3 shows that the tap was ignored.
  items[0]->OnPointerTap(dragged);  // the end of a drag is no tap
  world.StepFrames(40, 1 / 60.0f);
  EXPECT_EQ(swiper->CurrentPage(), 3);
}

TEST_F(Strip3D, TheStripFollowsTheFingerBySensivityAndSnapsOrMovesOnRelease) {
  Press(300);
  DragTo(250);
  EXPECT_NEAR(Position().x, -5, 1e-4f);  // 50 px x 0.1
  // Only x follows the finger; z keeps the value from SetUp.
  EXPECT_NEAR(Position().z, 5, 1e-4f);
  Release(250);  // 2.5 page widths: three pages on
  world.StepFrames(40, 1 / 60.0f);
  EXPECT_EQ(swiper->CurrentPage(), 4);
  EXPECT_NEAR(Position().x, -6, 1e-4f);

  changes = 0;
  Press(300);
  DragTo(303);
  // 3 pixels x 0.1 = 0.3 units, which is 0.15 of a width of 2.
  Release(303);  // 0.15 of a page: back, still with an event
  world.StepFrames(40, 1 / 60.0f);
  EXPECT_EQ(swiper->CurrentPage(), 4);
  EXPECT_NEAR(Position().x, -6, 1e-4f);
  EXPECT_EQ(changes, 1);

  changes = 0;
  swiper->ChangeCurrentPage(1, false);  // a jump raises nothing in 3D
  EXPECT_NEAR(Position().x, 0, 1e-4f);
  EXPECT_EQ(changes, 0);
  // Already on the first page, so stepping back must change nothing, and it must not keep the
  // NextPage call right after it from working.
  swiper->PreviousPage();
  EXPECT_EQ(swiper->CurrentPage(), 1);
  swiper->NextPage();
  world.StepFrames(40, 1 / 60.0f);
  EXPECT_EQ(swiper->CurrentPage(), 2);
}

}  // namespace
}  // namespace game
