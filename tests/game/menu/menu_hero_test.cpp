// The menu hero's looks, his spin under the finger, and the haptics switch
// of the menu.

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/combat/abbility_info.h"
#include "game/menu/abbility_picker.h"
#include "game/menu/menu_fixture.h"
#include "game/menu/player_menu_abbility_presenter.h"
#include "game/menu/player_menu_animations_controller.h"
#include "game/menu/rotatable.h"
#include "game/player/animation_event_emmiter.h"
#include "game/ui/vibration_controller.h"

namespace game {
namespace {

constexpr const char* kHero = "Menu Hero";

// An ability entry whose template's root carries a component of this type.
struct Entry {
  // info is given the address of this Entry's own prefab, so the Entry must stay in place and
  // alive while its info is in use.
  Entry(const char* name, const char* rootType) {
    prefab.SetRoot({{"name", name}, {"components", {{{"type", rootType}}}}});
    info = AbbilityInfo(&prefab, nullptr, nullptr, 0, 0, 1, 1, 100, name);
  }
  sb::Prefab prefab;
  AbbilityInfo info;
};

// Starts each test with the menu open and the first pick already played out. The helpers look the
// hero's parts up by path on each call, so they report the state at that moment.
class MenuHero : public MenuFixture {
 protected:
  void SetUp() override {
    // The base SetUp comes first, since Open needs the preferences and the sprite atlas in place.
    MenuFixture::SetUp();
    Open();
    StepSeconds(2.5f);  // the first pick's lasers look has settled
  }
  PlayerMenuAbbilityPresenter& Presenter() { return *Find(kHero).GetComponent<PlayerMenuAbbilityPresenter>(); }
  PlayerMenuAnimationsController& Layers() { return *Find(kHero).GetComponent<PlayerMenuAnimationsController>(); }
  sb::Animator& HeroAnimator() { return *Find(std::string(kHero) + "/Model").GetComponent<sb::Animator>(); }
  bool Active(const std::string& path) { return Find(path).ActiveInHierarchy(); }
  bool HandActive(const char* hand) { return Active(std::string(hand) + " Hand/Model"); }
  // This reads the set's own switch, whereas Active also depends on the parents.
  bool Look(const char* set) { return Find(std::string(kHero) + "/Model/" + set).ActiveSelf(); }
  float Scale(const std::string& path) { return Find(std::string(kHero) + "/" + path).GetTransform().LocalScale().x; }
  float Weight(int layer) { return HeroAnimator().GetLayerWeight(layer); }
};

// The test picks nothing itself: the laser look comes from what the menu does on opening, during
// the 2.5 seconds stepped in SetUp.
TEST_F(MenuHero, TheFirstPickPutsTheHelmetOnAtTheHandsKeyMoment) {
  EXPECT_TRUE(HandActive("Helmet"));
  EXPECT_FALSE(HandActive("Injection"));
  EXPECT_TRUE(Look("LaserMan"));
  EXPECT_FALSE(Look("Common"));
  EXPECT_EQ(Layers().CurrentLayerIndex(), Layers().LasersLayer());
  EXPECT_NEAR(Weight(Layers().LasersLayer()), 1, 1e-4f);
}

TEST_F(MenuHero, WingsAfterTentaclesShrinkTheTentaclesAndGrowTheWingsAtTheInjection) {
  Entry tentacles("Tentacles", "Tentacles"), wings("Wings", "WingsAbbility");
  Presenter().OnAbbilityPicked(&tentacles.info);
  StepSeconds(2.5f);
  // A fatal check, because the shrinking tested below means nothing unless the tentacles were
  // fully grown first.
  ASSERT_NEAR(Scale("Tentacles"), 1, 1e-4f);
  EXPECT_TRUE(Look("Common"));

  Presenter().OnAbbilityPicked(&wings.info);
  EXPECT_TRUE(HandActive("Injection"));
  StepSeconds(0.5f);  // before the key moment (1.17 s: the menu plays the gesture at 0.75)
  // The old look starts to shrink at once, while the new one and its animator layer wait for the
  // key moment.
  EXPECT_LT(Scale("Tentacles"), 1);
  EXPECT_NEAR(Scale("Wings Mount/Wings"), 0, 1e-4f);
  EXPECT_NE(Layers().CurrentLayerIndex(), Layers().WingsLayer());
  // 0.5 + 0.8 = 1.3 seconds since the pick, just after the 1.17 mark, so the wings have begun to
  // grow but need not be full size.
  StepSeconds(0.8f);  // past it
  EXPECT_EQ(Layers().CurrentLayerIndex(), Layers().WingsLayer());
  EXPECT_GT(Scale("Wings Mount/Wings"), 0);
  // 2.4 seconds since the pick, by which time both scales and both layer weights must have reached
  // their ends.
  StepSeconds(1.1f);
  EXPECT_NEAR(Scale("Wings Mount/Wings"), 1, 1e-4f);
  EXPECT_NEAR(Scale("Tentacles"), 0, 1e-4f);
  EXPECT_NEAR(Weight(Layers().WingsLayer()), 1, 1e-4f);
  EXPECT_NEAR(Weight(Layers().TentaclesLayer()), 0, 1e-4f);
}

TEST_F(MenuHero, EachTemplateClassHasItsHandAndLook) {
  struct Case {
    const char* name;
    const char* type;
    const char* hand;  // null: none
    const char* look;
    // A pointer to the getter, called on the live controller in the loop. Null stands for no
    // layer, for which the expected index is -1.
    int (PlayerMenuAnimationsController::*layer)() const;
  };
  // The root type alone does not settle the look: MechanicalTentacles has the same root type as
  // the Tentacles entry in the test above, yet it must bring out the magnet and its own layer.
  // Mystery has a root type that is no ability, so it must fall back to the common look with no
  // hand.
  const Case cases[] = {
      {"MechanicalTentacles", "Tentacles", "Magnet", "Common", &PlayerMenuAnimationsController::MekranLayer},
      {"FistPunch", "FistPunchAbbility", "Injection", "Varnok", &PlayerMenuAnimationsController::VarnokLayer},
      {"Fireball", "FireballAbbility", "Injection", "Common", &PlayerMenuAnimationsController::FireballLayer},
      {"Lasers", "LasersAbbility", "Helmet", "LaserMan", &PlayerMenuAnimationsController::LasersLayer},
          {"Mystery", "Transform", nullptr, "Common", nullptr},
  };
  // The cases run one after another on the same hero, so each also checks that the look before it
  // was cleared away.
  for (const Case& c : cases) {
    Entry e(c.name, c.type);
    Presenter().OnAbbilityPicked(&e.info);
    StepSeconds(2.5f);
    // Checks all three hands, so a second one left showing also fails. The null test comes before
    // the comparison because a std::string must not be compared with a null pointer; for Mystery
    // every hand must be off.
    for (const char* hand : {"Injection", "Helmet", "Magnet"})
      EXPECT_EQ(HandActive(hand), c.hand && std::string(hand) == c.hand) << c.name << " " << hand;
    EXPECT_TRUE(Look(c.look)) << c.name;
    EXPECT_EQ(Layers().CurrentLayerIndex(), c.layer ? (Layers().*c.layer)() : -1) << c.name;
    EXPECT_EQ(Active(std::string(kHero) + "/Mechanical Tentacles"), std::string(c.name) == "MechanicalTentacles");
    // The fireball look's greeting sends its fireballs out.
    EXPECT_EQ(Active(std::string(kHero) + "/Fireballs"), std::string(c.name) == "Fireball") << c.name;
    // Being active is not enough here: the first fireball must also have moved more than 0.5 from
    // its parent's origin.
    if (std::string(c.name) == "Fireball") {
      EXPECT_GT(glm::length(Find(std::string(kHero) + "/Fireballs/Fireball 1").GetTransform().LocalPosition()), 0.5f);
    }
  }
}

TEST_F(MenuHero, TwoQuickPicksTransformHimOnlyOnce) {
  Entry wings("Wings", "WingsAbbility"), fist("FistPunch", "FistPunchAbbility");
  int greetings = 0;
  auto* injection = Find("Injection Hand/Model").GetComponent<AnimationEventEmmiter>();
  Presenter().OnAbbilityPicked(&wings.info);
  // 0.2 seconds is well before the key moment, so the wings have not been applied when the second
  // pick arrives.
  StepSeconds(0.2f);
  Presenter().OnAbbilityPicked(&fist.info);
  // Added after the second pick, so it counts only later key moments. The 2.5 seconds that follow
  // would also cover the first gesture's moment if that gesture were still running, and the count
  // would then be 2.
  injection->Invoked.Add(nullptr, [&] { ++greetings; });
  StepSeconds(2.5f);
  EXPECT_EQ(greetings, 1) << "the second pick restarts the gesture: one key moment";
  EXPECT_NEAR(Scale("Wings Mount/Wings"), 0, 1e-4f);
  EXPECT_TRUE(Look("Varnok"));
  EXPECT_EQ(Layers().CurrentLayerIndex(), Layers().VarnokLayer());
}

TEST_F(MenuHero, ADragSpinsHimTenDegreesAFramePerHundredPixelsAtSensivityOneTenth) {
  sb::GameObject& area = Find("Menu Canvas/Hero Spin Area");
  auto* spin = area.GetComponent<Rotatable>();
  sb::Transform& hero = Find(kHero).GetTransform();
  // Fixed settings replace those of the scene so that exact numbers can be checked: sensitivity
  // 0.1, slowing 2 per second, and a turn about the vertical axis.
  spin->Set(&hero, 0.1f, 2.0f, 0.0f, sb::Vec3(0, 1, 0));
  const sb::Quat before = hero.LocalRotation();
  sb::PointerEvent e;
  e.position = sb::Vec2(200, 500);
  spin->OnBeginDrag(e);
  // 100 pixels at 0.1 give a speed of 10. The handlers are called directly, so the whole distance
  // arrives as one event.
  e.position = sb::Vec2(300, 500);
  spin->OnDrag(e);
  EXPECT_NEAR(spin->RotationSpeed(), 10, 1e-4f);
  Step();
  // inverse(before) * now is the rotation between the two poses, and its angle is how far he has
  // turned.
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * hero.LocalRotation())), 10, 1e-3f);
  // The frame turns by the full 10 degrees and only then slows, to 10 * (1 - 2/60), about 9.67.
  EXPECT_NEAR(spin->RotationSpeed(), 10 * (1 - 2.0f / 60), 1e-4f) << "slowed after the turn";
  // At that same share per frame, 180 more frames bring the speed down to roughly 0.02.
  StepSeconds(3);
  EXPECT_LT(spin->RotationSpeed(), 0.1f);
}

// This one goes through the real pointer path with the scene's own settings, so it asks only for a
// clear turn and not for an exact angle.
TEST_F(MenuHero, AFingerDragAcrossHimSpinsHim) {
  const sb::Quat before = Find(kHero).GetTransform().LocalRotation();
  Drag(sb::Vec2(200, 560), sb::Vec2(340, 560));
  Step(10);
  EXPECT_GT(glm::degrees(glm::angle(glm::inverse(before) * Find(kHero).GetTransform().LocalRotation())), 5);
}

TEST_F(MenuHero, TheHapticsToggleShowsTheSavedSwitchAndATapTurnsItOff) {
  const std::string button = "Menu Canvas/Safe Area/Haptics Button";
  // The test writes no key itself, so this is the state that start-up leaves in the in-memory
  // preferences.
  EXPECT_EQ(sb::Prefs::GetString(game::VibrationController::kStateKey), "True");
  EXPECT_EQ(ImageAt(button + "/Icon").GetSprite(), sb::SpriteAtlas::Get("vibration_on"));
  Tap(button);
  EXPECT_EQ(sb::Prefs::GetString(game::VibrationController::kStateKey), "False");
  EXPECT_EQ(ImageAt(button + "/Icon").GetSprite(), sb::SpriteAtlas::Get("vibration_off"));
  // Cleared after the tap, so that a pulse from the button press itself cannot be counted.
  sb::Haptics::ResetCounts();
  VibrationController::PlayDamagedVibration();
  EXPECT_EQ(sb::Haptics::TotalCount(), 0);
}

}  // namespace
}  // namespace game
