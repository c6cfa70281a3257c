// The window's devices as the one primary pointer: which finger counts, how
// a drag that leaves the window or is cut short ends, and where positions
// land in a letterboxed or high-density window.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/pointer_feed.h"
#include "engine/ui/screen_layout.h"

namespace sb {
namespace {

class Feed : public ::testing::Test {
 protected:
  // A portrait phone window, 1080 x 2400 pixels, all game.
  void SetUp() override { Window(1080, 2400); }
  void Window(int w, int h, float density = 1) {
    feed.SetWindow(Vec2(w, h) / density, Vec2(w, h), ScreenLayout::Fit(w, h));
  }
  // This frame's pointer, as the game will see it.
  Input& Frame() {
    input.BeginFrame();
    return input;
  }

  Input input;
  PointerFeed feed{input};
};

TEST_F(Feed, ASecondFingerNeitherMovesNorTakesOverThePointer) {
  feed.FingerDown(7, 0.5f, 0.75f);
  EXPECT_TRUE(Frame().PointerPressed());
  EXPECT_EQ(input.PointerPosition(), Vec2(540, 600));

  feed.FingerDown(9, 0.1f, 0.1f);  // a second finger lands and wanders
  feed.FingerMove(9, 0.2f, 0.2f);
  EXPECT_FALSE(Frame().PointerPressed());
  EXPECT_EQ(input.PointerPosition(), Vec2(540, 600));

  feed.FingerMove(7, 0.6f, 0.75f);  // the first one still steers
  EXPECT_EQ(Frame().PointerPosition(), Vec2(648, 600));

  feed.FingerUp(9, 0.2f, 0.2f);  // the second one lifting releases nothing
  EXPECT_TRUE(Frame().PointerHeld());

  feed.FingerUp(7, 0.6f, 0.75f);
  EXPECT_TRUE(Frame().PointerReleased());

  // The second finger, still down, does not inherit the pointer; the next touch takes it.
  feed.FingerMove(9, 0.25f, 0.25f);
  EXPECT_FALSE(Frame().PointerHeld());
  feed.FingerDown(11, 0.75f, 0.75f);
  EXPECT_TRUE(Frame().PointerPressed());
  EXPECT_EQ(input.PointerPosition(), Vec2(810, 600));
  feed.FingerMove(9, 0.5f, 0.5f);
  EXPECT_EQ(Frame().PointerPosition(), Vec2(810, 600));
}

TEST_F(Feed, TheMouseWaitsWhileAFingerHoldsThePointer) {
  feed.FingerDown(1, 0.5f, 0.5f);
  feed.MouseDown(10, 10);
  feed.MouseMove(20, 20);
  feed.MouseUp(20, 20);
  Input& in = Frame();
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), Vec2(540, 1200));
}

// Every way a drag can be cut short ends it with one release where the
// pointer last was in the game, and a late up event releases nothing more.
TEST_F(Feed, ADragThatLeavesTheWindowOrIsCutShortEndsOnceAtItsLastPoint) {
  struct Case {
    const char* name;
    void (*cut)(PointerFeed&);
    bool finger;
  };
  const Case cases[] = {
      {"the mouse leaves at the top", [](PointerFeed& f) { f.MouseMove(300, -40); }, false},
      {"the mouse leaves at the right", [](PointerFeed& f) { f.MouseMove(1200, 900); }, false},
      {"a finger slides off the bottom", [](PointerFeed& f) { f.FingerMove(3, 0.3f, 1.02f); }, true},
      {"the window loses focus", [](PointerFeed& f) { f.Cancel(); }, false},
      {"the app goes to the background under a finger", [](PointerFeed& f) { f.Cancel(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input.Reset();
    if (c.finger) {
      feed.FingerDown(3, 0.5f, 0.5f);
      feed.FingerMove(3, 0.25f, 0.75f);
    } else {
      feed.MouseDown(540, 1200);
      feed.MouseMove(270, 1800);
    }
    EXPECT_TRUE(Frame().PointerHeld());
    c.cut(feed);
    Input& in = Frame();
    EXPECT_TRUE(in.PointerReleased());
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vec2(270, 600));
    EXPECT_EQ(feed.Owner(), PointerFeed::Source::None);
    // The device's own up comes later, outside the window: nothing more happens.
    if (c.finger) feed.FingerUp(3, 0.3f, 1.1f);
    else feed.MouseUp(300, -80);
    EXPECT_FALSE(Frame().PointerReleased());
    EXPECT_FALSE(Frame().PointerPressed());
  }
}

TEST_F(Feed, ALetterboxedWindowTakesPressesOnTheGameOnlyAndKeepsDragsToItsEdge) {
  Window(1280, 720);  // a 405-pixel column from x = 437
  feed.MouseDown(100, 360);  // on the bar
  EXPECT_FALSE(Frame().PointerPressed());
  EXPECT_EQ(feed.Owner(), PointerFeed::Source::None);

  feed.MouseDown(640, 180);
  Input& in = Frame();
  EXPECT_TRUE(in.PointerPressed());
  EXPECT_EQ(in.PointerPosition(), Vec2(640 - 437, 540));
  feed.MouseMove(1000, 180);  // onto the right bar: still held, at the game's edge
  EXPECT_TRUE(Frame().PointerHeld());
  EXPECT_EQ(input.PointerPosition(), Vec2(404, 540));
  feed.MouseUp(1000, 180);
  EXPECT_TRUE(Frame().PointerReleased());
}

TEST_F(Feed, AHighDensityWindowMapsPointsToPixels) {
  Window(1440, 3200, 2);  // 720 x 1600 points
  feed.MouseDown(360, 400);
  EXPECT_EQ(Frame().PointerPosition(), Vec2(720, 2400));
}

TEST(Layout, PortraitScreensAreAllGameAndWiderOnesAColumnWithTheSafeAreaCutToIt) {
  struct Case {
    int w, h;
    Insets insets;
    int x, width;
    Rect safe;
  };
  const Case cases[] = {
      {720, 1280, {}, 0, 720, {0, 0, 720, 1280}},
      {1080, 2340, {0, 100, 0, 0}, 0, 1080, {0, 0, 1080, 2240}},                // 19.5:9, a notch
      {1440, 3200, {40, 120, 40, 60}, 0, 1440, {40, 60, 1360, 3020}},          // 20:9, rounded corners
      {768, 1024, {}, 0, 768, {0, 0, 768, 1024}},                              // 3:4 still fills
      {1280, 720, {}, 437, 405, {0, 0, 405, 720}},                             // landscape: a 9:16 column
      {1280, 720, {100, 0, 100, 30}, 437, 405, {0, 30, 405, 690}},             // side insets fall in the bars
      {1280, 720, {500, 0, 0, 0}, 437, 405, {63, 0, 342, 720}},                // one reaching into the column
      {100, 100, {0, 200, 0, 0}, 22, 56, {0, 0, 56, 100}},                     // insets larger than the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    ScreenLayout l = ScreenLayout::Fit(c.w, c.h, c.insets);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, 0);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.h);
    EXPECT_EQ(l.letterboxed, c.x > 0);
    EXPECT_EQ(l.safeArea, c.safe);
  }
}

}  // namespace
}  // namespace sb
