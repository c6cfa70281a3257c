// The level's screens as the levels carry them (the level UI prefab) in a
// small level of two platforms without enemies, and the touch button and
// pause panel on their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "engine/ui/sprite.h"
#include "game/economy/progress_loader_to_result.h"
#include "game/flow/game_events_holder.h"
#include "game/ui/canvases_manager.h"
#include "game/ui/custom_button.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/pause_panel.h"
#include "game/ui/platforms_pass_progress_presenter.h"
#include "game/world/platform.h"

namespace game {
namespace {

// Runs whole screens through real frames and checks what a player would see. The level tests build
// a scene from JSON with the UI prefab in it, wake it and then act through the hub's events,
// injected touches and keys, or the app-pause call. They read the outcome from which canvases are
// active, the panel scale and the time scale. Prefs, screen and time scale are static and outlive
// each test's world, so the fixtures set them up again. The pause panel and button tests build
// their few objects by hand, without the prefab.
constexpr float kFrame = 1.0f / 60.0f;

// The name appears twice: as the object's name and inside the detector's reference.
// PlatformJson("P2", 20) gives an object P2 at x = 20 whose _playerDetector points at "P2/Zone",
// so names must be unique in the scene. The text is joined without escaping, so a name may not
// hold quotes or backslashes.
std::string PlatformJson(const std::string& name, int x) {
  return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + R"(, 0, 0]},
    "components": [{"type": "Platform", "fields": {"_playerDetector": {"ref": ")" + name + R"(/Zone"}}}],
    "children": [{"name": "Zone", "layer": "Triggers",
      "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [4, 2, 4]}},
                     {"type": "PlayerDetector"}]}]})";
}

// The order of _platforms is what the marker tests rely on: P1 is view 0 and P2 is view 1. The
// overrides join the prefab's two buttons to this scene's own Time Scaler, so a tap on them
// changes the time scale. The instance name "Level UI" is the prefix that Find puts before its
// paths.
std::string LevelJson() {
  return R"({"type": "Scene", "objects": [
    {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
    {"name": "Time Scaler", "components": [{"type": "TimeScaler"}]},
    {"name": "Level Loader", "components": [{"type": "LevelLoader"}]},
    {"name": "References", "components": [{"type": "ReferencesHolder", "fields": {
      "_platforms": [{"ref": "P1"}, {"ref": "P2"}], "_timeScaler": {"ref": "Time Scaler"},
      "_levelLoader": {"ref": "Level Loader"}}}]},
    )" + PlatformJson("P1", 0) + ",\n" + PlatformJson("P2", 20) + R"(,
    {"prefab": "prefabs/ui/level_ui.json", "name": "Level UI", "overrides": [
      {"path": "Gameplay Canvas/Safe Area/Pause Button", "component": "CustomButton",
       "fields": {"_actions": [{"target": "Time Scaler", "component": "TimeScaler", "method": "Pause"}]}},
      {"path": "Pause Canvas/Panel/Resume Button", "component": "CustomButton",
       "fields": {"_actions": [{"target": "Time Scaler", "component": "TimeScaler", "method": "Resume"}]}}]}
  ]})";
}

class LevelScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Screen::Reset();
    sb::Time::SetTimeScale(1);
    sb::SpriteAtlas::Install();  // the screens and the catalogue name its pictures
    sb::Scene& scene = world.NewScene("screens test");
    std::string error;
    // A fatal failure here makes gtest skip the test body, so no test runs on a half-built level.
    ASSERT_TRUE(sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(LevelJson()), "scenes/screens_test.json",
                                                  scene, error))
        << error;
    std::vector<sb::GameObject*> roots = scene.Roots();
    // The roots are brought to life in one call, and one frame follows, so a test starts with
    // screens that have already settled into their opening state.
    scene.Birth(roots);
    Step();
  }
  void TearDown() override {
    // A test that stops while paused would otherwise hand time scale 0 on to the next one.
    sb::Time::SetTimeScale(1);
    // The empty scene is put in place and stepped before the prefs close; in the other order the
    // level would still be the active scene when its store goes away.
    world.NewScene("empty");
    world.Step(kFrame);
    sb::Prefs::Close();
  }
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
  // Adding 0.5 before the cast rounds to the nearest frame: 1.1 s gives 66 frames, where plain
  // truncation could give 65 if the division fell just short.
  void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }
  // Paths are relative to the level UI, and the object must exist, because a reference is
  // returned. The check is an EXPECT since gtest's ASSERT works only in functions returning void;
  // it prints the path that was wrong.
  sb::GameObject& Find(const std::string& path) {
    sb::GameObject* go = world.ActiveScene().Find("Level UI/" + path);
    EXPECT_NE(go, nullptr) << path;
    return *go;
  }
  // Asks about the whole parent chain, so an element also counts as inactive when the canvas above
  // it is off.
  bool Active(const std::string& path) { return Find(path).ActiveInHierarchy(); }
  GameEventsHolder& Hub() { return *GameEventsHolder::Instance(); }
  Platform& PlatformAt(const char* name) { return *world.ActiveScene().Find(name)->GetComponent<Platform>(); }
  // Raises the event itself instead of sending a touch, so no pointer is left down, then gives the
  // screens two frames to swap.
  void StartGameplay() {
    Hub().GameplayStartedRaise();
    Step(2);
  }
  // A tap on an element at its centre, as a finger would do it.
  void Tap(const std::string& path) {
    auto& rt = static_cast<sb::RectTransform&>(Find(path).GetTransform());
    sb::Canvas* canvas = Find(path).GetComponent<sb::Canvas>();
    // Climbs from the element to the nearest canvas above it, which converts the centre from
    // canvas units to the screen position that the input takes.
    for (sb::Transform* t = &rt; t && !canvas; t = t->Parent()) canvas = t->GetGameObject().GetComponent<sb::Canvas>();
    const sb::Vec2 at = canvas->CanvasToScreen(rt.CanvasRect().Center());
    // Press and release each get a frame of their own, so a tap costs two frames; tests that look
    // at an animation right after it have to count them.
    world.GetInput().InjectPointerDown(at);
    Step();
    world.GetInput().InjectPointerUp(at);
    Step();
  }

  sb::World world;
};

TEST_F(LevelScreens, TheFirstTouchSwapsTheHintForTheGameplayScreenWithOneMarkerPerPlatform) {
  EXPECT_TRUE(Active("Tutorial Canvas"));
  EXPECT_FALSE(Active("Gameplay Canvas"));
  StartGameplay();
  EXPECT_FALSE(Active("Tutorial Canvas"));
  EXPECT_TRUE(Active("Gameplay Canvas"));
  auto* strip = Find("Gameplay Canvas/Safe Area/Progress").GetComponent<PlatformsPassProgressPresenter>();
  // Fatal on purpose: the lines after it index both views.
  ASSERT_EQ(strip->Views().size(), 2u);
  EXPECT_FALSE(strip->Views()[0]->ShowsCompleted());
  EXPECT_FALSE(strip->Views()[1]->ShowsCompleted());
}

TEST_F(LevelScreens, ClearingTheSecondPlatformTurnsAndPunchesOnlyTheSecondMarker) {
  StartGameplay();
  auto* strip = Find("Gameplay Canvas/Safe Area/Progress").GetComponent<PlatformsPassProgressPresenter>();
  auto& marker = static_cast<sb::RectTransform&>(strip->Views()[1]->GetTransform());
  const sb::Vec2 rest = marker.AnchoredPosition();
  Platform& second = PlatformAt("P2");
  // There are no enemies to kill here, so the test does both halves of a clearing by hand: it sets
  // the flag, then tells the listeners.
  second.SetIsCompleted(true);
  second.OnCompleted.Invoke(&second);
  // Six frames are 0.1 s, early enough to catch the marker away from its place; a second later the
  // punch must have died out completely.
  Step(6);
  EXPECT_TRUE(strip->Views()[1]->ShowsCompleted());
  EXPECT_FALSE(strip->Views()[0]->ShowsCompleted());
  EXPECT_GT(glm::length(marker.AnchoredPosition() - rest), 1.0f) << "the marker punches";
  StepSeconds(1);
  EXPECT_NEAR(glm::length(marker.AnchoredPosition() - rest), 0.0f, 1e-3f) << "and comes back to its place";
}

TEST_F(LevelScreens, ADeathShowsTheResultAfterTheDelayAndAPauseHoldsIt) {
  StartGameplay();
  Hub().PlayerDied.Invoke();
  // The delay is bracketed in game time: 60 frames, then 24 more, make 1.4 s with no result yet,
  // and another 12 make 1.6 s with the result up. The 3 s spent at time scale 0 in between must
  // add nothing.
  StepSeconds(1.0f);
  EXPECT_FALSE(Active("Result Canvas"));
  sb::Time::SetTimeScale(0);
  StepSeconds(3.0f);
  EXPECT_FALSE(Active("Result Canvas")) << "the delay runs on game time";
  EXPECT_FALSE(Active("Gameplay Canvas")) << "the pause button left on unscaled time";
  sb::Time::SetTimeScale(1);
  StepSeconds(0.4f);
  EXPECT_FALSE(Active("Result Canvas"));
  StepSeconds(0.2f);
  EXPECT_TRUE(Active("Result Canvas"));
  EXPECT_EQ(Find("Result Canvas/Safe Area/Panel/Result").GetComponent<sb::Label>()->Text(), "FAILED!");
}

TEST_F(LevelScreens, AFinishShowsTheResultAfterALookAtTheFinishWithTheClearedPlatformsMarked) {
  StartGameplay();
  // Only the flag is set and this test does not invoke OnCompleted, so the mark in the result row
  // has to show without that call.
  PlatformAt("P1").SetIsCompleted(true);
  Hub().PlayerFinishedRaise();
  EXPECT_FALSE(Active("Result Canvas")) << "the level's screens give 1.2 s to see the finish";
  // 66 frames are 1.1 s, just short of the 1.2 s look at the finish; the 12 that follow bring it
  // to 1.3 s.
  StepSeconds(1.1f);
  EXPECT_FALSE(Active("Result Canvas"));
  StepSeconds(0.2f);
  EXPECT_TRUE(Active("Result Canvas"));
  EXPECT_EQ(Find("Result Canvas/Safe Area/Panel/Result").GetComponent<sb::Label>()->Text(), "COMPLETED!");
  auto* row = Find("Result Canvas/Safe Area/Panel/Platforms").GetComponent<ProgressLoaderToResult>();
  ASSERT_EQ(row->Views().size(), 2u);
  EXPECT_TRUE(row->Views()[0]->ShowsCompleted());
  EXPECT_FALSE(row->Views()[1]->ShowsCompleted());
  // Booked at once: at least one locked ability received cards.
  EXPECT_TRUE(Active("Result Canvas/Safe Area/Panel/Cards/Card 1"));
  // Waits for the money amount to appear; with no enemies in the level there is nothing earned,
  // hence "x0".
  StepSeconds(2.5f);
  EXPECT_EQ(Find("Result Canvas/Safe Area/Panel/Money/Amount").GetComponent<sb::Label>()->Text(), "x0");
  EXPECT_TRUE(Find("Result Canvas/Safe Area/Panel/Money/Amount").GetComponent<sb::Label>()->Enabled());
}

TEST_F(LevelScreens, ThePauseButtonStopsTimeAndThePanelGrowsAndShrinksAtTimeScaleZero) {
  StartGameplay();
  StepSeconds(0.5f);  // the pause button has slid in
  Tap("Gameplay Canvas/Safe Area/Pause Button");
  EXPECT_EQ(sb::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(Active("Pause Canvas"));
  sb::Transform& panel = Find("Pause Canvas/Panel").GetTransform();
  // Only the tap's own two frames have passed, so the panel must still be small. Finding it at
  // full size here would mean that it popped up without growing.
  EXPECT_LT(panel.LocalScale().x, 0.5f);
  // Time scale is 0 during these 36 frames, so the panel can reach full size only on unscaled
  // time.
  StepSeconds(0.6f);
  EXPECT_NEAR(panel.LocalScale().x, 1.0f, 1e-4f);
  EXPECT_FALSE(Active("Gameplay Canvas"));

  Tap("Pause Canvas/Panel/Resume Button");
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f);
  // The gameplay screen is back at once, while the pause canvas stays until its panel has shrunk;
  // that is why the pause canvas is checked only after the wait.
  EXPECT_TRUE(Active("Gameplay Canvas"));
  StepSeconds(0.6f);
  EXPECT_NEAR(panel.LocalScale().x, 0.0f, 1e-4f);
  EXPECT_FALSE(Active("Pause Canvas"));
}

TEST_F(LevelScreens, EscapeAndPPauseAndResumeAsTheButtonsDoButOnlyDuringTheRun) {
  // Injects a whole key tap and runs exactly one frame, so each check after a press sees the
  // effect of that single frame.
  auto press = [&](sb::Key key) {
    world.GetInput().InjectKeyTap(key);
    Step();
  };
  press(sb::Key::Escape);
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f) << "no pause before the first touch";
  StartGameplay();
  StepSeconds(0.5f);
  press(sb::Key::Escape);
  EXPECT_EQ(sb::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(Active("Pause Canvas")) << "one press pauses and does not resume in the same frame";
  StepSeconds(0.6f);
  press(sb::Key::P);
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Active("Gameplay Canvas"));
  // This press and the next come with no wait, one frame after the previous change, so a key must
  // work even though the panel has had no time to finish its animation.
  press(sb::Key::P);
  EXPECT_EQ(sb::Time::TimeScale(), 0.0f);
  press(sb::Key::Escape);
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f);
  Hub().PlayerFinishedRaise();
  press(sb::Key::Escape);
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f) << "the run is over";
}

// The app going to the background mid-run (the window losing focus, a
// phone's home button) is the pause button pressed: the pause screen and
// time scale 0, while what was saved stays saved, also across a restart.
TEST_F(LevelScreens, GoingToTheBackgroundMidRunShowsThePauseScreenAndKeepsTheSavedKeys) {
  // mkdtemp writes the final name over the six X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/skybrawl-bg-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // Replaces the in-memory store from SetUp with one on disk, since only that can show that values
  // survive a close and a reopen.
  ASSERT_TRUE(sb::Prefs::Open(dir));
  const std::vector<std::pair<std::string, int>> saved = {
      {"wallet", 340}, {"current_level", 4}, {"Fireball_unlocked_cards_amount_key", 2}};
  for (const auto& [key, value] : saved) sb::Prefs::SetInt(key, value);

  world.SetApplicationPaused(true);  // before the first touch: nothing to pause
  world.SetApplicationPaused(false);
  Step();
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(Active("Pause Canvas"));

  StartGameplay();
  StepSeconds(0.5f);
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(true);  // will-enter and did-enter background both arrive
  StepSeconds(0.6f);
  EXPECT_EQ(sb::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(Active("Pause Canvas"));
  EXPECT_FALSE(Active("Gameplay Canvas"));
  EXPECT_NEAR(Find("Pause Canvas/Panel").GetTransform().LocalScale().x, 1.0f, 1e-4f) << "grown once, not twice";

  world.SetApplicationPaused(false);  // back in front: still paused, waiting for the tap
  StepSeconds(1.0f);
  EXPECT_EQ(sb::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(Active("Pause Canvas"));

  for (const auto& [key, value] : saved) EXPECT_EQ(sb::Prefs::GetInt(key), value) << key;
  sb::Prefs::Close();  // as if the phone had ended the app in the background
  ASSERT_TRUE(sb::Prefs::Open(dir));
  for (const auto& [key, value] : saved) EXPECT_EQ(sb::Prefs::GetInt(key), value) << key << " after a restart";

  Tap("Pause Canvas/Panel/Resume Button");
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Active("Gameplay Canvas"));

  Hub().PlayerFinishedRaise();  // after the result there is no run to pause
  world.SetApplicationPaused(true);
  Step();
  EXPECT_EQ(sb::Time::TimeScale(), 1.0f);
  // The store is closed before its directory is removed. TearDown closes the prefs once more
  // afterwards, so a second Close has to be harmless.
  sb::Prefs::Close();
  std::filesystem::remove_all(dir);
}

TEST(PauseScreen, ThePanelReportsTheEndOfItsGrowthOnUnscaledTime) {
  sb::World world;
  sb::Scene& scene = world.NewScene("pause");
  sb::GameObject& canvasGo = scene.CreateObject("Pause", nullptr, true);
  sb::GameObject& panelGo = scene.CreateObject("Panel", &canvasGo.GetTransform(), true);
  auto* panel = panelGo.AddComponent<PausePanel>();
  // Half a second is 30 frames. After 20 the panel is partly grown and nothing is reported; after
  // 35 the end must have been reported exactly once. Hiding takes the same time, hence 35 frames
  // again.
  panel->SetScaleDuration(0.5f);
  auto* pause = canvasGo.AddComponent<PauseCanvas>();
  pause->SetPausePanel(panel);
  int showed = 0, hid = 0;
  pause->Showed.Add(nullptr, [&] { ++showed; });
  pause->Hid.Add(nullptr, [&] { ++hid; });
  // The canvas starts switched off, so Show has to activate it as well as start the growth from
  // scale 0.
  canvasGo.SetActive(false);
  sb::Time::SetTimeScale(0);
  pause->Show();
  EXPECT_TRUE(canvasGo.ActiveSelf());
  EXPECT_EQ(panelGo.GetTransform().LocalScale(), sb::Vec3(0));
  world.StepFrames(20, kFrame);
  EXPECT_EQ(showed, 0);
  EXPECT_GT(panelGo.GetTransform().LocalScale().x, 0.0f);
  world.StepFrames(15, kFrame);
  EXPECT_EQ(showed, 1);
  pause->Hide();
  world.StepFrames(35, kFrame);
  EXPECT_EQ(hid, 1);
  EXPECT_FALSE(canvasGo.ActiveSelf());
  EXPECT_EQ(panelGo.GetTransform().LocalScale(), sb::Vec3(0));
  // There is no fixture here to put the global time scale back, so the test does it itself.
  sb::Time::SetTimeScale(1);
}

class Button : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Screen::Reset();
    sb::SpriteAtlas::Install();
    sb::Scene& scene = world.NewScene("button");
    sb::GameObject& c = scene.CreateObject("Canvas", nullptr, true);
    c.AddComponent<sb::Canvas>()->SetReferenceResolution({540, 960});
    sb::GameObject& go = scene.CreateObject("Button", &c.GetTransform(), true);
    rect = static_cast<sb::RectTransform*>(&go.GetTransform());
    rect->SetSizeDelta({200, 100});
    image = go.AddComponent<sb::Image>();
    image->SetSprite(sb::SpriteAtlas::Get("button"));
    button = go.AddComponent<CustomButton>();
    // The two counters keep press and tap apart: PointerDown counts the finger landing, Actions
    // the completed tap.
    button->Actions().Add(nullptr, [this] { ++taps; });
    button->PointerDown().Add(nullptr, [this] { ++presses; });
    world.Step(kFrame);
  }
  // Up is positive, so a sunk button has a smaller Y and the tests measure the sink as rest - Y().
  float Y() const { return rect->Position().y; }
  // The default point is half of the 540x960 reference resolution, where the button sits. Each
  // call runs one frame, so the effect can be read straight after it.
  void Down(sb::Vec2 at = {270, 480}) { world.GetInput().InjectPointerDown(at), world.Step(kFrame); }
  void Up(sb::Vec2 at = {270, 480}) { world.GetInput().InjectPointerUp(at), world.Step(kFrame); }

  sb::World world;
  sb::RectTransform* rect = nullptr;
  sb::Image* image = nullptr;
  CustomButton* button = nullptr;
  int taps = 0, presses = 0;
};

TEST_F(Button, APressSinksAndRaisesPointerDownAndTheReleaseLiftsAndTaps) {
  struct Case {
    const char* name;
    bool clickedSprite;
    bool ignore;
    sb::Vec2 releaseAt;
    float sunk;        // while pressed
    int presses, taps;
  };
  // The off-button release at (20, 20) lies far outside the 200x100 button: it still counts a
  // press and must lift the button, but gives no tap. The last case sets a pressed picture too, to
  // show that ignoring a press also keeps the picture unchanged.
  const Case cases[] = {
      {"plain tap", false, false, {270, 480}, 12, 1, 1},
      {"tap with a pressed picture", true, false, {270, 480}, 12, 1, 1},
      {"released off the button", false, false, {20, 20}, 12, 1, 0},
      {"ignoring presses", true, true, {270, 480}, 0, 0, 0},
  };
  sb::Sprite* normal = image->GetSprite();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One button serves all the cases, so the counters start afresh and the rest height is
    // measured again each time.
    taps = presses = 0;
    button->SetClickedSprite(c.clickedSprite ? sb::SpriteAtlas::Get("button_pressed") : nullptr);
    button->SetIgnorePress(c.ignore);
    const float rest = Y();
    Down();
    EXPECT_NEAR(rest - Y(), c.sunk, 1e-4f);
    EXPECT_EQ(image->GetSprite(), c.clickedSprite && !c.ignore ? sb::SpriteAtlas::Get("button_pressed") : normal);
    EXPECT_EQ(presses, c.presses);
    // The tap belongs to the release, so nothing may be counted while the finger is down.
    EXPECT_EQ(taps, 0);
    Up(c.releaseAt);
    EXPECT_NEAR(Y(), rest, 1e-4f);
    EXPECT_EQ(image->GetSprite(), normal);
    EXPECT_EQ(taps, c.taps);
  }
}

TEST_F(Button, TheSinkIsInCanvasUnitsWhateverTheButtonsScale) {
  // At scale 2, a sink applied in the button's own space would move it twice PressingDepth on the
  // canvas; the expected distance stays the same.
  rect->SetLocalScale(sb::Vec3(2));
  const float rest = Y();
  Down();
  EXPECT_NEAR(rest - Y(), button->PressingDepth(), 1e-4f);
  Up();
  EXPECT_NEAR(Y(), rest, 1e-4f);
}

TEST_F(Button, ADisabledButtonGetsNothing) {
  button->SetEnabled(false);
  const float rest = Y();
  Down();
  Up();
  EXPECT_EQ(Y(), rest);
  // Neither counter ever goes down, so a zero sum means that both are zero.
  EXPECT_EQ(presses + taps, 0);
}

}  // namespace
}  // namespace game
