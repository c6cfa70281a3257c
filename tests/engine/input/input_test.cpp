/*
 * Feeds injected events to sb::Input and checks what each BeginFrame lets the game see. A Feed row
 * queues its whole burst of events first, then calls BeginFrame once per expected string, so the
 * row spells out how the burst is spread over frames. Key taps get a test of their own on a fresh
 * Input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"

namespace {

// What the game sees frame by frame: p pressed, r released, h held, - none;
// followed by the pointer's x.
std::string Frame(const sb::Input& in) {
  // The flags are added in a fixed order, so a frame that is both pressed and held at x = 10 reads
  // "ph10".
  std::string s;
  if (in.PointerPressed()) s += 'p';
  if (in.PointerReleased()) s += 'r';
  if (in.PointerHeld()) s += 'h';
  if (s.empty()) s = "-";
  return s + std::to_string(static_cast<int>(in.PointerPosition().x));
}

struct Feed {
  const char* name;
  std::vector<std::pair<char, float>> events;  // d(own), m(ove), u(p) at x
  std::vector<std::string> frames;
};

class InputFrames : public testing::TestWithParam<Feed> {};

TEST_P(InputFrames, OnePointerTransitionAFrameTheRestWaits) {
  sb::Input in;
  for (auto [type, x] : GetParam().events) {
    if (type == 'd') in.InjectPointerDown({x, 0});
    if (type == 'm') in.InjectPointerMove({x, 0});
    if (type == 'u') in.InjectPointerUp({x, 0});
  }
  std::vector<std::string> seen;
  // The expected list sets the number of frames, so events still queued after its last entry go
  // unchecked.
  for (size_t i = 0; i < GetParam().frames.size(); ++i) {
    in.BeginFrame();
    seen.push_back(Frame(in));
  }
  EXPECT_EQ(seen, GetParam().frames);
}

// In DragEndsWithItsLastMoves the move to 50 and the up at 60 share one frame, "r60", while the
// second down waits for the next, "ph70".
INSTANTIATE_TEST_SUITE_P(
    Feeds, InputFrames,
    testing::Values(Feed{"TapBetweenTwoFrames", {{'d', 10}, {'u', 10}}, {"ph10", "r10", "-10"}},
                    Feed{"PressKeepsItsPositionAsTheDragStart", {{'d', 10}, {'m', 40}, {'m', 90}}, {"ph10", "h90", "h90"}},
                    Feed{"MovesBeforeThePressGoWithIt", {{'m', 5}, {'d', 10}, {'m', 20}}, {"ph10", "h20"}},
                    Feed{"DragEndsWithItsLastMoves", {{'d', 0}, {'m', 50}, {'u', 60}, {'d', 70}}, {"ph0", "r60", "ph70"}},
                    Feed{"ARepeatedUpIsNoTransition", {{'u', 3}, {'u', 4}, {'d', 5}}, {"ph5", "h5"}}),
    [](const testing::TestParamInfo<Feed>& info) { return info.param.name; });

TEST(InputKeys, AKeyTappedBetweenTwoFramesIsPressedOnceAndNotHeld) {
  sb::Input in;
  in.InjectKeyTap(sb::Key::P);
  in.BeginFrame();
  EXPECT_TRUE(in.KeyPressed(sb::Key::P));
  EXPECT_FALSE(in.KeyHeld(sb::Key::P));
  in.BeginFrame();
  EXPECT_FALSE(in.KeyPressed(sb::Key::P));
}

}  // namespace
