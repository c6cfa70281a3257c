// The slider: a press jumps to the point under the finger, a drag follows it
// and is clamped at the ends, its fill and handle follow the value, and only
// the pointer raises ValueChanged.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/screen.h"
#include "engine/ui/slider.h"

namespace sb {
namespace {

class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    Scene& scene = world.NewScene("ui");
    GameObject& c = scene.CreateObject("Canvas", nullptr, true);
    c.AddComponent<Canvas>()->SetReferenceResolution({540, 960});  // one unit a pixel
    // A track 400 wide from x = 70 to 470, at y = 480.
    GameObject& track = scene.CreateObject("Track", &c.GetTransform(), true);
    auto& rt = static_cast<RectTransform&>(track.GetTransform());
    rt.SetAnchors(Vec2(0), Vec2(0));
    rt.SetSizeDelta({400, 40});
    rt.SetAnchoredPosition({270, 480});
    track.AddComponent<Image>();
    fill = &static_cast<RectTransform&>(scene.CreateObject("Fill", &rt, true).GetTransform());
    fill->SetAnchors(Vec2(0), Vec2(1));
    fill->SetSizeDelta(Vec2(0));
    handle = &static_cast<RectTransform&>(scene.CreateObject("Handle", &rt, true).GetTransform());
    handle->SetAnchors({1, 0.5f}, {1, 0.5f});
    handle->SetSizeDelta({30, 30});
    slider = track.AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetRange(0, 100);
    slider->SetWholeNumbers(true);
    slider->ValueChanged.Add(nullptr, [this](float v) { raised.push_back(v); });
    world.Step(kFrame);
  }
  void Press(Vec2 p) { world.GetInput().InjectPointerDown(p), world.Step(kFrame); }
  void Move(Vec2 p) { world.GetInput().InjectPointerMove(p), world.Step(kFrame); }
  void Release(Vec2 p) { world.GetInput().InjectPointerUp(p), world.Step(kFrame); }

  static constexpr float kFrame = 1.0f / 60.0f;
  World world;
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> raised;
};

TEST_F(SliderTest, APressJumpsADragFollowsAndBothStopAtTheEnds) {
  Press({170, 480});  // a quarter along
  EXPECT_FLOAT_EQ(slider->Value(), 25);
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.25f);
  EXPECT_FLOAT_EQ(handle->AnchorMax().x, 0.25f);
  Move({300, 490});
  Move({380, 500});
  EXPECT_FLOAT_EQ(slider->Value(), 78) << "whole numbers: 77.5 rounds to 78";
  Move({900, 500});  // off the track's end, off the screen's
  EXPECT_FLOAT_EQ(slider->Value(), 100);
  Move({-50, 480});
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0);
  Release({-50, 480});
  ASSERT_FALSE(raised.empty());
  EXPECT_EQ(raised.front(), 25);
  EXPECT_EQ(raised.back(), 0);
  // A press beside the track is not the slider's.
  const size_t before = raised.size();
  Press({270, 700});
  Release({270, 700});
  EXPECT_EQ(raised.size(), before);
  EXPECT_FLOAT_EQ(slider->Value(), 0);
}

TEST_F(SliderTest, SetValueClampsRoundsAndLaysOutWithoutRaisingTheEvent) {
  slider->SetValue(42.6f);
  EXPECT_FLOAT_EQ(slider->Value(), 43);
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.43f);
  slider->SetValue(250);
  EXPECT_FLOAT_EQ(slider->Value(), 100);
  slider->SetValue(-3);
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  EXPECT_TRUE(raised.empty());
  // A press on the value it already has changes nothing and says nothing.
  Press({70, 480});
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace sb
