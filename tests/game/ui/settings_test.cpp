// The player's settings: each one saved under its own key, read back and
// applied at once and at the next start; a bad stored value reads as its
// default with one log line; and the settings panel of the real menu and
// pause screens drives them (the sliders by dragging, the palette on the
// enemies, their markers and shots, the fixed joystick under the hero's
// steering).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/material.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_events_holder.h"
#include "game/enemies/sniper_enemy_attacker.h"
#include "game/player/player_move.h"
#include "game/ui/enemy_marker.h"
#include "game/ui/enemy_markers_creator.h"
#include "game/ui/new_joystick_handler.h"
#include "game/ui/palette_so.h"
#include "game/ui/palette_tint.h"
#include "game/ui/player_settings.h"
#include "game/ui/settings_panel.h"
#include "support/ui_pixels.h"

namespace game {
namespace {

// Drives the real menu and level scenes with injected pointer and key events over stepped frames,
// then compares three views of each choice: the stored preference, the value in force and what the
// scene shows. The settings, volumes, text scale and content root belong to the process rather
// than to a test, so the fixture starts from an in-memory store and reloads the defaults when it
// ends. Load must come before any lookup or tap, and StartRun before anything that needs the
// gameplay screen. Log lines land in the fixture, which lets a test demand silence or an exact
// number of complaints.
constexpr float kFrame = 1.0f / 60.0f;
// A scene index for Load. The palette test needs a sniper and at least one marker of each of the
// three shapes, so another level will do only if it has them too.
constexpr int kLevelWithEveryEnemyKind = 3;

class Settings : public ::testing::Test {
 protected:
  // The order matters: the store has to be open before the settings are read, and the sink has to
  // be in place first so that a complaint made during that very first load is caught as well.
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Time::SetTimeScale(1);
    sb::Screen::Reset();
    // The line arrives as a view, so it is copied into an owned string that stays valid after the
    // call. The flag passed with it is ignored: lines of both kinds are counted alike.
    sb::Log::SetSink([this](bool, std::string_view line) { log.emplace_back(line); });
    PlayerSettings::LoadAndApply();
  }
  // Clearing the sink comes first because its lambda holds this fixture, which is destroyed soon
  // after; a later log line would otherwise write into a dead vector.
  void TearDown() override {
    sb::Log::SetSink(nullptr);
    // As a fresh process starts: nothing of this test's choices stays in memory.
    sb::Prefs::OpenInMemory();
    // Reading the emptied store puts the defaults back in force for the next test. It needs an
    // open store, hence before Close.
    PlayerSettings::LoadAndApply();
    sb::Prefs::Close();
    sb::Time::SetTimeScale(1);
  }
  // What a new process would see of the store: the in-memory state forgotten, then loaded.
  static void Restart() {
    // These three engine values are put to their defaults by hand, so a different value seen
    // afterwards can only have come from the store. The palette flag is not touched here; a test
    // that checks its reload has to make memory and store differ itself.
    sb::Audio::SetEffectsVolume(1);
    sb::Audio::SetMusicVolume(1);
    sb::Label::SetTextScale(1);
    PlayerSettings::LoadAndApply();
  }
  // Counts lines, not occurrences, and matches any substring. Pass the key with its quotes to keep
  // it from matching inside a longer word.
  int LinesAbout(std::string_view key) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(key) != std::string::npos; }));
  }

  // The scene builder has to be installed before a scene can be loaded by index. A failed
  // assertion here leaves only this helper, not the test that called it. The two frames let the
  // scene start up before anything looks at it.
  void Load(int index) {
    sb::InstallSceneBuilder(world);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(index, &error)) << error;
    Step(2);
  }
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
  // The path runs from a root object down, with slashes between names. Inactive objects are found
  // too, which is how the tests can ask a closed canvas whether it is active.
  sb::GameObject& Find(const std::string& path) {
    sb::GameObject* go = world.ActiveScene().Find(path);
    EXPECT_NE(go, nullptr) << path;
    return *go;
  }
  // In screen pixels, the unit the injected pointer uses, and measured anew at each call, so it
  // follows a control that has moved or grown.
  sb::Vec2 CentreOf(const std::string& path) { return testing_support::Pixels(Find(path).GetTransform()).Center(); }
  // Press and release fall on the same pixel, so this is never a drag, and each gets its own frame
  // so that the input code sees both. The position is taken before the press, whatever the press
  // then does to the layout.
  void Tap(const std::string& path) {
    const sb::Vec2 at = CentreOf(path);
    world.GetInput().InjectPointerDown(at);
    Step();
    world.GetInput().InjectPointerUp(at);
    Step();
  }
  // The first touch starts the run. The 60 frames make one second, time for the gameplay screen to
  // slide in, so that a later tap on its pause button aims at the button's resting place.
  void StartRun() {
    const sb::Vec2 middle = sb::Screen::SafeArea().Center();
    world.GetInput().InjectPointerDown(middle);
    Step();
    world.GetInput().InjectPointerUp(middle);
    Step(60);
  }

  sb::World world;
  // Every line logged since SetUp, in order. The tests compare its size as well as its contents,
  // so a stray line fails them.
  std::vector<std::string> log;
};

TEST_F(Settings, AFreshStoreReadsEveryDefaultAndEachSettingIsSavedReadBackAndAppliedAtStart) {
  EXPECT_EQ(PlayerSettings::EffectsVolume(), 100);
  EXPECT_EQ(PlayerSettings::MusicVolume(), 100);
  EXPECT_EQ(PlayerSettings::Joystick(), JoystickPlacement::Floating);
  EXPECT_FALSE(PlayerSettings::ColorBlindPalette());
  EXPECT_EQ(PlayerSettings::Text(), TextSize::Normal);
  EXPECT_FALSE(PlayerSettings::ReduceMotion());
  EXPECT_EQ(sb::Prefs::GetString(PlayerSettings::kReduceMotionKey), "False") << "stored on first read, as the other switches";
  EXPECT_EQ(sb::Audio::EffectsVolume(), 1.0f);
  EXPECT_EQ(sb::Label::TextScale(), 1.0f);
  // A missing key is not a bad value: it yields its default without a complaint.
  EXPECT_TRUE(log.empty());

  // Every value differs from its default, and the two volumes differ from each other, so a setter
  // that does nothing or writes to the other's key is noticed.
  PlayerSettings::SetEffectsVolume(40);
  PlayerSettings::SetMusicVolume(25);
  PlayerSettings::SetJoystick(JoystickPlacement::Right);
  PlayerSettings::SetColorBlindPalette(true);
  PlayerSettings::SetText(TextSize::Large);
  PlayerSettings::SetReduceMotion(true);
  // Applied at once.
  EXPECT_FLOAT_EQ(sb::Audio::EffectsVolume(), 0.4f);
  EXPECT_FLOAT_EQ(sb::Audio::MusicVolume(), 0.25f);
  EXPECT_TRUE(PlayerSettings::ColorBlindPaletteInUse());
  EXPECT_EQ(PlayerSettings::JoystickInUse(), JoystickPlacement::Right);
  EXPECT_TRUE(PlayerSettings::ReduceMotionInUse());
  EXPECT_FLOAT_EQ(sb::Label::TextScale(), PlayerSettings::kLargeTextScale);
  // Each under its own key, as the README lists them.
  EXPECT_EQ(sb::Prefs::GetInt("effects_volume"), 40);
  // The keys are spelled out instead of taken from the PlayerSettings constants. Changing a key
  // would lose what players have already saved, and a check through the constant would change
  // along with it.
  EXPECT_EQ(sb::Prefs::GetInt("music_volume"), 25);
  EXPECT_EQ(sb::Prefs::GetString("joystick_placement"), "Right");
  EXPECT_EQ(sb::Prefs::GetString("color_blind_palette"), "True");
  EXPECT_EQ(sb::Prefs::GetString("text_size"), "Large");
  EXPECT_EQ(sb::Prefs::GetString("reduce_motion"), "True");

  PlayerSettings::SetColorBlindPalette(false);  // memory only differs from the store below
  // Written past the setter, so the store says on while the value in force is still off. Only a
  // real load can then turn the palette on after Restart.
  sb::Prefs::SetString("color_blind_palette", "True");
  Restart();
  EXPECT_FLOAT_EQ(sb::Audio::EffectsVolume(), 0.4f);
  EXPECT_FLOAT_EQ(sb::Audio::MusicVolume(), 0.25f);
  EXPECT_EQ(PlayerSettings::Joystick(), JoystickPlacement::Right);
  EXPECT_TRUE(PlayerSettings::ColorBlindPaletteInUse());
  EXPECT_FLOAT_EQ(sb::Label::TextScale(), PlayerSettings::kLargeTextScale);
  EXPECT_TRUE(PlayerSettings::ReduceMotion());
  EXPECT_TRUE(PlayerSettings::ReduceMotionInUse());
  // Out of range is clamped on the way in, never stored.
  PlayerSettings::SetEffectsVolume(400);
  EXPECT_EQ(sb::Prefs::GetInt("effects_volume"), 100);
  EXPECT_TRUE(log.empty());
}

// Every value is read several times over two starts, yet each key may be complained about once in
// total.
TEST_F(Settings, ABadStoredValueReadsAsItsDefaultWithOneLogLine) {
  struct Case {
    std::string_view key;
    int storedInt;              // stored when storedText is empty
    const char* storedText;
  };
  const Case cases[] = {
      {PlayerSettings::kEffectsVolumeKey, 250, ""},   // out of range
      {PlayerSettings::kMusicVolumeKey, 0, "loud"},   // the wrong kind
      {PlayerSettings::kJoystickPlacementKey, 0, "Middle"},
      {PlayerSettings::kColorBlindPaletteKey, 0, "maybe"},
      {PlayerSettings::kTextSizeKey, 3, ""},          // the wrong kind
      {PlayerSettings::kReduceMotionKey, 0, "yes"},
  };
  for (const Case& c : cases) {
    // Choosing the call by the text allows the wrong kind to be stored on purpose: "loud" goes in
    // as a string under a volume's integer key, and 3 as an integer under the text size's string
    // key.
    if (*c.storedText)
      sb::Prefs::SetString(c.key, c.storedText);
    else
      sb::Prefs::SetInt(c.key, c.storedInt);
  }
  // The second start is not a plain repeat: the bad texts have been replaced by then, while the
  // volume of 250 is still stored and has to read as 100 again without a second line.
  for (int start = 0; start < 2; ++start) {
    Restart();
    EXPECT_EQ(PlayerSettings::EffectsVolume(), 100);
    EXPECT_EQ(PlayerSettings::MusicVolume(), 100);
    EXPECT_EQ(sb::Audio::EffectsVolume(), 1.0f);
    EXPECT_EQ(sb::Audio::MusicVolume(), 1.0f);
    EXPECT_EQ(PlayerSettings::Joystick(), JoystickPlacement::Floating);
    EXPECT_FALSE(PlayerSettings::ColorBlindPalette());
    EXPECT_FALSE(PlayerSettings::ColorBlindPaletteInUse());
    EXPECT_EQ(PlayerSettings::Text(), TextSize::Normal);
    EXPECT_EQ(sb::Label::TextScale(), 1.0f);
    EXPECT_FALSE(PlayerSettings::ReduceMotion());
    EXPECT_FALSE(PlayerSettings::ReduceMotionInUse());
    EXPECT_EQ(PlayerSettings::JoystickInUse(), JoystickPlacement::Floating);
  }
  for (const Case& c : cases) {
    std::string quoted(1, '"');
    quoted.append(c.key).push_back('"');
    EXPECT_EQ(LinesAbout(quoted), 1) << c.key;
  }
  // With one line found for each of the six keys, a total of six rules out lines about anything
  // else.
  EXPECT_EQ(log.size(), std::size(cases));
  // A bad text is replaced by its default; a bad volume waits for the next save.
  EXPECT_EQ(sb::Prefs::GetString(PlayerSettings::kJoystickPlacementKey), "Floating");
  EXPECT_EQ(sb::Prefs::GetString(PlayerSettings::kTextSizeKey), "Normal");
  EXPECT_EQ(sb::Prefs::GetInt(PlayerSettings::kEffectsVolumeKey), 250);
  // A good value saved over the bad one takes effect at once; falling back to the default does not
  // stick.
  PlayerSettings::SetEffectsVolume(60);
  EXPECT_EQ(PlayerSettings::EffectsVolume(), 60);
}

TEST_F(Settings, TheMenusPanelOpensFromItsButtonAndItsSlidersAndButtonsSaveAndApplyAtOnce) {
  Load(0);
  // Ends in a slash so that row names can be appended directly.
  const std::string panel = "Settings Canvas/Safe Area/Panel/";
  EXPECT_FALSE(Find("Settings Canvas").ActiveInHierarchy());
  Tap("Menu Canvas/Safe Area/Settings Button");
  ASSERT_TRUE(Find("Settings Canvas").ActiveInHierarchy());
  EXPECT_EQ(Find(panel + "Effects/Value").GetComponent<sb::Label>()->Text(), "100%");

  // A press near the track's left end and a drag past it: silence.
  const sb::Rect track = testing_support::Pixels(Find(panel + "Effects/Slider").GetTransform());
  // Pressing at 30% of the track must set the value without any drag. The tolerance of one percent
  // allows for rounding between pixels and whole percents.
  world.GetInput().InjectPointerDown({track.x + track.width * 0.3f, track.Center().y});
  Step();
  EXPECT_NEAR(PlayerSettings::EffectsVolume(), 30, 1);
  // The finger is now 200 pixels left of the track. The slider has to keep following it and stop
  // at 0, not lose the drag or go negative.
  world.GetInput().InjectPointerMove({track.x - 200, track.Center().y});
  Step(2);
  world.GetInput().InjectPointerUp({track.x - 200, track.Center().y});
  Step();
  EXPECT_EQ(PlayerSettings::EffectsVolume(), 0);
  EXPECT_EQ(sb::Audio::EffectsVolume(), 0.0f);
  EXPECT_EQ(Find(panel + "Effects/Value").GetComponent<sb::Label>()->Text(), "0%");
  EXPECT_EQ(PlayerSettings::MusicVolume(), 100) << "the other slider did not move";

  // A tap at three quarters of the music track.
  const sb::Rect music = testing_support::Pixels(Find(panel + "Music/Slider").GetTransform());
  const sb::Vec2 at(music.x + music.width * 0.75f, music.Center().y);
  world.GetInput().InjectPointerDown(at);
  Step();
  world.GetInput().InjectPointerUp(at);
  Step();
  EXPECT_NEAR(PlayerSettings::MusicVolume(), 75, 1);
  // The same one percent as a fraction, with a little room for float rounding: a volume of 76
  // gives 0.76 and still passes.
  EXPECT_NEAR(sb::Audio::MusicVolume(), 0.75f, 0.011f);

  struct Button {
    const char* row;
    const char* shows;
  };
  // The order counts, since each tap moves a button on to its next choice. The joystick starts at
  // floating and goes left, right and back to floating, with other rows tapped in between. The
  // rows after "LARGE" are tapped with the text already grown.
  const Button taps[] = {{"Joystick", "FIXED LEFT"}, {"Joystick", "FIXED RIGHT"}, {"Palette", "COLOUR-BLIND"},
                         {"Text Size", "LARGE"},     {"Reduce Motion", "ON"},     {"Joystick", "FLOATING"}};
  for (const Button& b : taps) {
    Tap(panel + b.row + "/Button");
    EXPECT_EQ(Find(panel + b.row + "/Button/Value").GetComponent<sb::Label>()->Text(), b.shows) << b.row;
  }
  EXPECT_EQ(sb::Prefs::GetString("joystick_placement"), "Floating");
  EXPECT_EQ(sb::Prefs::GetString("color_blind_palette"), "True");
  EXPECT_EQ(sb::Prefs::GetString("text_size"), "Large");
  EXPECT_FLOAT_EQ(sb::Label::TextScale(), PlayerSettings::kLargeTextScale) << "every label grows at once";
  EXPECT_EQ(sb::Prefs::GetString("reduce_motion"), "True");

  Tap(panel + "Back Button");
  EXPECT_FALSE(Find("Settings Canvas").ActiveInHierarchy());
  // Open again: shows what is stored.
  Tap("Menu Canvas/Safe Area/Settings Button");
  EXPECT_EQ(Find(panel + "Text Size/Button/Value").GetComponent<sb::Label>()->Text(), "LARGE");
  EXPECT_EQ(Find(panel + "Effects/Value").GetComponent<sb::Label>()->Text(), "0%");
  // The handle has to stand at the stored value too, not just the label beside it.
  EXPECT_FLOAT_EQ(Find(panel + "Effects/Slider").GetComponent<sb::Slider>()->Value(), 0);
}

TEST_F(Settings, FromThePausePanelThePaletteRecoloursEnemiesMarkersAndShotsAndSwitchingBackRestoresThem) {
  Load(kLevelWithEveryEnemyKind);
  StartRun();
  // Held by reference, because the palette recolours the loaded materials in place: the same
  // objects are read again after each switch, while the colours noted below are copies.
  auto& red = *sb::Assets::Load<sb::Material>("characters/materials/enemy_red_dissolve.json");
  auto& orange = *sb::Assets::Load<sb::Material>("characters/materials/enemy_orange_dissolve.json");
  auto& bullet = *sb::Assets::Load<sb::Material>("materials/bullet.json");
  const sb::Color redBefore = red.GetMainColor(), orangeBefore = orange.GetMainColor(), bulletBefore = bullet.GetMainColor();
  std::vector<EnemyMarker*> markers;
  for (EnemyMarkersCreator* creator : world.ActiveScene().FindObjectsOfType<EnemyMarkersCreator>())
    for (const sb::Ref<EnemyMarker>& m : creator->Markers()) markers.push_back(m.Get());
  ASSERT_FALSE(markers.empty());
  // Kept in the same order as the markers, so that the last loop can compare the two by index.
  std::vector<sb::Sprite*> spritesBefore;
  for (EnemyMarker* m : markers) spritesBefore.push_back(m->MarkerImage()->GetSprite());
  sb::LineRenderer* sight = nullptr;
  // Inactive objects are included, as a sight need not be showing at this point. If several tints
  // have the role, the last one found is used; one line is enough to compare before and after.
  for (PaletteTint* tint : world.ActiveScene().FindObjectsOfType<PaletteTint>(true))
    if (tint->Role() == "sniper sight") sight = tint->GetComponent<sb::LineRenderer>();
  ASSERT_NE(sight, nullptr);
  const sb::Color sightBefore = sight->ColorAt(0);

  Tap("Level UI/Gameplay Canvas/Safe Area/Pause Button");
  // The pause panel grows to its full size during these frames. Tap aims at where a button is at
  // that moment, so tapping earlier would aim at a button still on the move.
  Step(40);
  Tap("Level UI/Pause Canvas/Panel/Settings Button");
  ASSERT_TRUE(Find("Level UI/Settings Canvas").ActiveInHierarchy());
  Tap("Level UI/Settings Canvas/Safe Area/Panel/Palette/Button");
  ASSERT_TRUE(PlayerSettings::ColorBlindPaletteInUse());

  EXPECT_NE(red.GetMainColor(), redBefore);
  EXPECT_NE(orange.GetMainColor(), orangeBefore);
  // Being recoloured is not enough: two enemy kinds given the same new colour would pass the
  // checks above and could not be told apart.
  EXPECT_NE(red.GetMainColor(), orange.GetMainColor());
  EXPECT_NE(bullet.GetMainColor(), bulletBefore);
  EXPECT_NE(sight->ColorAt(0), sightBefore);
  // The sight's warnings stay apart: its aim and its last moment before the shot.
  auto* sniper = world.ActiveScene().FindObjectOfType<SniperEnemyAttacker>();
  ASSERT_NE(sniper, nullptr);
  // The sniper's two stages are called directly, so the test need not wait for an enemy to aim.
  // Both recolour the same line, so the first colour is copied before the second call replaces it.
  sniper->OnAimed();
  const sb::Color aim = sniper->Line()->ColorAt(0);
  sniper->OnPrepearedForShoot();
  const sb::Color prepare = sniper->Line()->ColorAt(0);
  // AimColor keeps the sniper's own gradient even while the palette is on. The line must differ
  // from it now and equal it again once the palette is off.
  EXPECT_NE(aim, sniper->AimColor().Evaluate(0));
  EXPECT_GT(std::abs(aim.b - prepare.b), 0.3f) << "apart in blue, which every kind of colour vision sees";
  // Each kind's marker by its own shape.
  const sb::Sprite* round = sb::SpriteAtlas::Get("marker_round");
  const sb::Sprite* square = sb::SpriteAtlas::Get("marker_square");
  const sb::Sprite* diamond = sb::SpriteAtlas::Get("marker_diamond");
  int kinds[3] = {0, 0, 0};
  for (EnemyMarker* m : markers) {
    const sb::Sprite* s = m->MarkerImage()->GetSprite();
    // Each comparison adds 0 or 1, in the order round, square, diamond. Sprites are compared by
    // address, so a marker must use the atlas's own sprite.
    kinds[0] += s == round, kinds[1] += s == square, kinds[2] += s == diamond;
    const std::string role = m->MarkerImage()->GetComponent<PaletteTint>()->Role();
    EXPECT_EQ(s, role == "puncher marker" ? round : role == "sniper marker" ? diamond : square) << role;
  }
  // Without these counts the loop would also pass on a level whose markers were all of one kind.
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);

  Tap("Level UI/Settings Canvas/Safe Area/Panel/Palette/Button");
  EXPECT_FALSE(PlayerSettings::ColorBlindPaletteInUse());
  // Compared exactly, not within a tolerance: the original colours have to come back unchanged.
  EXPECT_EQ(red.GetMainColor(), redBefore);
  EXPECT_EQ(orange.GetMainColor(), orangeBefore);
  EXPECT_EQ(bullet.GetMainColor(), bulletBefore);
  EXPECT_EQ(sight->ColorAt(0), sightBefore);
  sniper->OnAimed();
  EXPECT_EQ(sniper->Line()->ColorAt(0), sniper->AimColor().Evaluate(0));
  for (size_t i = 0; i < markers.size(); ++i) EXPECT_EQ(markers[i]->MarkerImage()->GetSprite(), spritesBefore[i]);

  Tap("Level UI/Settings Canvas/Safe Area/Panel/Back Button");
  EXPECT_FALSE(Find("Level UI/Settings Canvas").ActiveInHierarchy());
  EXPECT_TRUE(Find("Level UI/Pause Canvas").ActiveInHierarchy()) << "back to the pause screen";
  // The run resumed from under an open panel (the Escape key) closes it too.
  Tap("Level UI/Pause Canvas/Panel/Settings Button");
  ASSERT_TRUE(Find("Level UI/Settings Canvas").ActiveInHierarchy());
  world.GetInput().InjectKeyTap(sb::Key::Escape);
  Step(2);
  EXPECT_GT(sb::Time::TimeScale(), 0);
  EXPECT_FALSE(Find("Level UI/Settings Canvas").ActiveInHierarchy());
}

TEST_F(Settings, AFixedJoystickSitsInItsCornerAndSteersFromThereWhereverTheFingerLands) {
  // Chosen before the scene is loaded, so the joystick starts out fixed. For one already in the
  // scene, the change further down is followed by ApplyPlacement.
  PlayerSettings::SetJoystick(JoystickPlacement::Left);
  Load(1);
  StartRun();
  auto* joystick = world.ActiveScene().FindObjectOfType<NewJoystickHandler>();
  auto* move = world.ActiveScene().FindObjectOfType<PlayerMove>();
  ASSERT_NE(joystick, nullptr);
  ASSERT_NE(move, nullptr);
  EXPECT_TRUE(joystick->IsVisible()) << "shown with no finger down";
  // In pixels, worked out from the safe area, so it compares directly with the ring's place and
  // serves as the base for the presses.
  const sb::Vec2 centre = PlayerSettings::FixedJoystickCenter(JoystickPlacement::Left, sb::Screen::SafeArea());
  sb::Transform& ring = Find("Joystick Canvas/Touch Area/Ring").GetTransform();
  EXPECT_NEAR(testing_support::Pixels(ring).Center().x, centre.x, 1.0f);
  EXPECT_NEAR(testing_support::Pixels(ring).Center().y, centre.y, 1.0f);

  // A finger far to the right of the stick steers right at once, without a drag.
  world.GetInput().InjectPointerDown(centre + sb::Vec2(200, 0));
  Step();
  // The direction is measured from the ring's fixed centre, not from where the finger landed: 200
  // pixels to the right and none up gives an x close to 1.
  EXPECT_GT(move->MovementDirection().x, 0.9f);
  EXPECT_GT(joystick->InputVector().x, 0.9f);
  world.GetInput().InjectPointerUp(centre + sb::Vec2(200, 0));
  Step();
  EXPECT_TRUE(joystick->IsVisible());
  EXPECT_EQ(joystick->InputVector(), sb::Vec2(0));
  EXPECT_NEAR(testing_support::Pixels(ring).Center().x, centre.x, 1.0f) << "the ring did not follow the finger";

  // Floating again: a press where the finger lands steers nowhere until it drags.
  PlayerSettings::SetJoystick(JoystickPlacement::Floating);
  joystick->ApplyPlacement();
  EXPECT_FALSE(joystick->IsVisible());
  // The very same press as before, now with the opposite result: a floating stick is centred where
  // the finger lands, so the offset is exactly zero.
  world.GetInput().InjectPointerDown(centre + sb::Vec2(200, 0));
  Step();
  EXPECT_EQ(move->MovementDirection(), sb::Vec3(0));
  world.GetInput().InjectPointerUp(centre + sb::Vec2(200, 0));
  Step();
}

// A tint naming a role the palette does not have is refused with its
// place, as any other mistake in a content file is; a role the palette
// names twice refuses the palette.
TEST_F(Settings, AMisspeltRoleOrARoleNamedTwiceRefusesItsFile) {
  // Builds a scene with a single tinted object and returns the loader's message, empty on success.
  // Each call makes a new scene, so the object of an earlier call plays no part.
  auto build = [this](const char* role) {
    const std::string text = std::string(R"({"type": "Scene", "objects": [{"name": "Spark", "components": [
        {"type": "PaletteTint", "fields": {"_palette": {"asset": "data/palette.json"}, "_role": ")") + role + R"("}}]}]})";
    std::string error;
    sb::Scene& scene = world.NewScene("palette check");
    sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(text), "scenes/palette_check.json", scene, error);
    return error;
  };
  // The correctly spelt role goes first to prove the rest of the text valid, which leaves the
  // spelling as the only cause of the next error.
  EXPECT_EQ(build("hero effect"), "");
  const std::string error = build("hero efect");
  EXPECT_NE(error.find("scenes/palette_check.json: object 'Spark', component 'PaletteTint', field '_role'"), std::string::npos) << error;
  EXPECT_NE(error.find("hero efect"), std::string::npos) << error;

  // The content root is shared by the whole process. It is put back straight after the load, and
  // the check in between is an EXPECT because an ASSERT could return with the temporary root still
  // set.
  const std::string shipped = sb::Assets::ContentRoot();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "palette_twice";
  std::filesystem::create_directories(dir / "data");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the load reads it. The repeated names have another between them, so comparing
  // neighbours alone would miss the clash.
  std::ofstream(dir / "data" / "palette_twice.json")
      << R"({"type": "PaletteSO", "fields": {"_roles": [{"_name": "puncher"}, {"_name": "gunner"}, {"_name": "puncher"}]}})";
  sb::Assets::SetContentRoot(dir.string());
  std::string twice;
  EXPECT_EQ(sb::Assets::Load<PaletteSO>("data/palette_twice.json", &twice), nullptr);
  sb::Assets::SetContentRoot(shipped);
  // Places are counted from zero and the later entry is the one blamed: the third role, [2],
  // repeats the first, [0].
  EXPECT_NE(twice.find("_roles[2]"), std::string::npos) << twice;
  EXPECT_NE(twice.find("\"puncher\" is used twice (also by [0])"), std::string::npos) << twice;
}

}  // namespace
}  // namespace game
