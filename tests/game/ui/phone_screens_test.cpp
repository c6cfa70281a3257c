// The real menu and level screens on phone-shaped screens: every picture
// and text of a panel fitted to the safe area lies inside it, the panels
// fill it exactly, and the pause button, the strip, the joystick, the pause
// and settings panels and the result screen stay on the screen whatever its
// size, shape or insets, at normal and at large text.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_layout.h"
#include "game/flow/game_events_holder.h"
#include "game/menu/page_swiper.h"
#include "game/ui/new_joystick_handler.h"
#include "game/ui/player_settings.h"
#include "game/ui/safa_area.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_float_text_presenter.h"
#include "support/ui_pixels.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct PhoneScreen {
  const char* name;
  int width, height;
  sb::Insets insets;
};

const PhoneScreen kScreens[] = {
    {"720x1280 (16:9)", 720, 1280, {}},
    {"1080x2400 (20:9) with a 100-pixel notch", 1080, 2400, {0, 100, 0, 0}},
    {"1080x2340 (19.5:9) with a notch and a gesture bar", 1080, 2340, {0, 90, 0, 48}},
    {"1440x3200 (20:9) with rounded corners", 1440, 3200, {40, 120, 40, 60}},
    {"720x1600 (20:9) with deep corners on every side", 720, 1600, {48, 80, 48, 48}},
    {"a 1280x720 landscape window", 1280, 720, {}},
};

class PhoneScreens : public ::testing::TestWithParam<PhoneScreen> {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Time::SetTimeScale(1);
    const PhoneScreen& s = GetParam();
    layout = sb::ScreenLayout::Fit(s.width, s.height, s.insets);
    layout.ApplyToScreen();
    sb::InstallSceneBuilder(world);
  }
  void TearDown() override {
    sb::Label::SetTextScale(1);
    sb::Screen::Reset();
    sb::Time::SetTimeScale(1);
    sb::Prefs::Close();
  }
  void Load(int index) {
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(index, &error)) << error;
    Step(2);
  }
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }

  static sb::Rect Pixels(sb::Transform& t) { return testing_support::Pixels(t); }
  static sb::Rect ToPixels(sb::Transform& t, const sb::Rect& canvasUnits) { return testing_support::ToPixels(t, canvasUnits); }
  // What a graphic draws: a label's text (its rect may be wider than the
  // words), an image's rect.
  static sb::Rect Drawn(sb::Transform& t, const sb::Graphic& g) {
    auto* label = dynamic_cast<const sb::Label*>(&g);
    if (!label) return Pixels(t);
    std::vector<sb::GlyphQuad> glyphs;
    label->BuildGlyphs(glyphs);
    if (glyphs.empty()) return Pixels(t);
    sb::Vec2 lo(1e30f), hi(-1e30f);
    for (const sb::GlyphQuad& q : glyphs)
      for (sb::Vec2 corner : {q.rect.Min(), q.rect.Max()}) {
        sb::Vec2 c(t.TransformPoint(sb::Vec3(corner, 0)));
        lo = glm::min(lo, c), hi = glm::max(hi, c);
      }
    return ToPixels(t, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  }
  static bool Inside(const sb::Rect& r, const sb::Rect& area) {
    constexpr float kSlack = 1.0f;  // rounding of the scale factor
    return r.x >= area.x - kSlack && r.y >= area.y - kSlack && r.Max().x <= area.Max().x + kSlack &&
           r.Max().y <= area.Max().y + kSlack;
  }
  static std::string Describe(const sb::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f) %.0fx%.0f", r.x, r.y, r.width, r.height);
    return text;
  }
  static std::string PathOf(sb::Transform& t) {
    std::string path = t.GetGameObject().Name();
    for (sb::Transform* p = t.Parent(); p; p = p->Parent()) path = p->GetGameObject().Name() + "/" + path;
    return path;
  }

  // Every active safe-area panel of the scene fills the safe area, and
  // what it shows stays inside; returns how many panels were seen.
  int CheckSafeAreas(const char* screen) {
    const sb::Rect safe = sb::Screen::SafeArea();
    int panels = 0;
    for (SafaArea* area : world.ActiveScene().FindObjectsOfType<SafaArea>()) {
      if (!area->GetGameObject().ActiveInHierarchy()) continue;
      ++panels;
      sb::Rect r = Pixels(area->GetTransform());
      EXPECT_NEAR(r.x, safe.x, 1.0f) << screen << ": " << PathOf(area->GetTransform());
      EXPECT_NEAR(r.y, safe.y, 1.0f) << screen << ": " << PathOf(area->GetTransform());
      EXPECT_NEAR(r.width, safe.width, 1.0f) << screen << ": " << PathOf(area->GetTransform());
      EXPECT_NEAR(r.height, safe.height, 1.0f) << screen << ": " << PathOf(area->GetTransform());
      CheckInside(area->GetTransform(), safe, screen);
    }
    return panels;
  }
  void CheckInside(sb::Transform& t, const sb::Rect& safe, const char* screen) {
    if (!t.GetGameObject().ActiveInHierarchy()) return;
    auto* g = t.GetGameObject().GetComponent<sb::Graphic>();
    if (g && g->IsActiveAndEnabled() && g->DrawColor().a > 0) {
      sb::Rect r = Drawn(t, *g);
      EXPECT_TRUE(Inside(r, safe)) << screen << ": " << PathOf(t) << " at " << Describe(r)
                                   << " is outside the safe area " << Describe(safe);
    }
    // A swiped row lays its pages out beyond its edges on purpose (the
    // neighbours peek in and slide over); the row itself and the page in
    // view keep inside.
    const bool row = t.GetGameObject().GetComponent<PageSwiper>() != nullptr;
    if (row) {
      sb::Rect r = Pixels(t);
      EXPECT_TRUE(Inside(r, safe)) << screen << ": the row " << PathOf(t) << " at " << Describe(r)
                                   << " is outside the safe area " << Describe(safe);
    }
    for (sb::Transform* child : t.Children())
      if (!row || Pixels(t).Contains(Pixels(*child).Center())) CheckInside(*child, safe, screen);
  }

  // The settings panel, opened over the screen under way, keeps inside.
  void CheckSettings(const char* screen) {
    auto* settings = world.ActiveScene().FindObjectOfType<SettingsPanel>(true);
    ASSERT_NE(settings, nullptr) << screen;
    settings->Show();
    Step(2);
    EXPECT_GE(CheckSafeAreas(screen), 1) << screen;
    settings->Hide();
    Step();
  }
  sb::GameObject& Find(const std::string& path) {
    sb::GameObject* go = world.ActiveScene().Find(path);
    EXPECT_NE(go, nullptr) << path;
    return *go;
  }
  void Tap(sb::Vec2 at) {
    world.GetInput().InjectPointerDown(at);
    Step();
    world.GetInput().InjectPointerUp(at);
    Step();
  }

  // The menu with its settings, the fight, the pause screen with its
  // settings and the result, each checked against the safe area.
  void PlayThroughEveryScreen() {
    EXPECT_EQ(sb::Screen::Width(), layout.width);
    Load(0);
    EXPECT_GE(CheckSafeAreas("menu"), 1);
    CheckSettings("menu settings");

    Load(1);
    // The first touch starts the run; the gameplay screen slides in.
    const sb::Vec2 middle = sb::Screen::SafeArea().Center();
    world.GetInput().InjectPointerDown(middle);
    Step();
    world.GetInput().InjectPointerUp(middle);
    Step(60);
    // A finger in the middle of the screen: the joystick shows under it.
    world.GetInput().InjectPointerDown(middle);
    Step();
    world.GetInput().InjectPointerMove(middle + sb::Vec2(0, 80));
    Step();
    auto* joystick = world.ActiveScene().FindObjectOfType<NewJoystickHandler>();
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(joystick->IsVisible());
    EXPECT_GE(CheckSafeAreas("fight"), 2) << "the gameplay screen and the joystick's area";
    world.GetInput().InjectPointerUp(middle);
    Step();
    if (GetParam().insets.top > 0) {
      // A touch in the notch's strip is off the joystick's area: no ring drawn under the notch.
      const sb::Vec2 notch(sb::Screen::Width() * 0.5f, sb::Screen::Height() - GetParam().insets.top * 0.5f);
      world.GetInput().InjectPointerDown(notch);
      Step();
      EXPECT_FALSE(joystick->IsVisible());
      world.GetInput().InjectPointerUp(notch);
      Step();
    }

    // The pause screen's panel, grown to its full size.
    Tap(Pixels(Find("Level UI/Gameplay Canvas/Safe Area/Pause Button").GetTransform()).Center());
    Step(40);
    ASSERT_TRUE(Find("Level UI/Pause Canvas").ActiveInHierarchy());
    CheckInside(Find("Level UI/Pause Canvas/Panel").GetTransform(), sb::Screen::SafeArea(), "pause");
    CheckSettings("pause settings");
    Tap(Pixels(Find("Level UI/Pause Canvas/Panel/Resume Button").GetTransform()).Center());
    Step(40);

    GameEventsHolder::Instance()->PlayerFinishedRaise();
    Step(180);  // the result screen has counted up
    EXPECT_GE(CheckSafeAreas("result"), 1);
  }

  sb::World world;
  sb::ScreenLayout layout;
};

TEST_P(PhoneScreens, TheMenuTheFightThePauseTheSettingsAndTheResultKeepInsideTheSafeArea) { PlayThroughEveryScreen(); }

// Large text grows the labels where their rects have room (the menu's
// title lines and the damage numbers among them) and every screen still
// keeps inside.
TEST_P(PhoneScreens, AtLargeTextEveryScreenStillKeepsInsideTheSafeArea) {
  PlayerSettings::SetText(TextSize::Large);
  Load(0);
  for (const char* path : {"Menu Canvas/Safe Area/Play Button/Label", "Menu Canvas/Safe Area/Mission/Text",
                           "Settings Canvas/Safe Area/Panel/Title"}) {
    const sb::Label* label = Find(path).GetComponent<sb::Label>();
    ASSERT_NE(label, nullptr) << path;
    EXPECT_GT(label->EffectiveSize(), label->Size() * 1.1f) << path;
  }
  PlayThroughEveryScreen();
  auto* bar = world.ActiveScene().FindObjectOfType<UIFloatTextPresenter>(true);
  ASSERT_NE(bar, nullptr);
  for (sb::Label* number : bar->GetComponentsInChildren<sb::Label>(true))
    EXPECT_FLOAT_EQ(number->EffectiveSize(), number->Size() * PlayerSettings::kLargeTextScale) << "a damage number";
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<PhoneScreen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.insets == sb::Insets{} ? "" : "_inset");
                         });

}  // namespace
}  // namespace game
