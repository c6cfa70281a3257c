// Health bars as the characters carry them: the level's world-space bar
// template under a character with 10 health, hit by an attacker whose
// damage never varies, a screen-space bar that follows an anchor, and the
// bars of every character of the real levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "engine/ui/canvas.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "engine/graphics/camera.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/combat/damage_reciever.h"
#include "game/ui/billboard.h"
#include "game/ui/health_presenter.h"
#include "game/ui/simple_health_bar.h"
#include "game/ui/ui_float_text.h"
#include "engine/services/log.h"
#include "game/world/level_fixture.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Both characters have 10 health and no damage variation, so a hit of 3 leaves exactly 0.7 of a
// bar. Dummy carries the world-space prefab; Target drives a bar on the screen canvas and has no
// source of damage numbers. The camera is tilted and Dummy turned away from it, so the facing test
// cannot pass by accident.
const char* kScene = R"({"type": "Scene", "objects": [
  {"name": "Camera", "transform": {"position": [0, 6, -8], "rotation": [30, 20, 0]},
   "components": [{"type": "Camera"}]},
  {"name": "Dummy", "transform": {"rotation": [0, 140, 0]},
   "components": [{"type": "DamageReciever", "fields": {"health": 10, "damageChangePercent": 0}}],
   "children": [
     {"prefab": "prefabs/ui/health_bar.json", "name": "Health Bar", "overrides": [
       {"component": "HealthPresenterWorldSpace", "fields": {"_damageReciever": {"ref": "Dummy"}}}]}]},
  {"name": "Screen Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                     "sizeDelta": [1080, 1920]},
   "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Bar", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [130, 26]},
      "components": [{"type": "SimpleHealthBar", "fields": {"_fillImage": {"ref": "Screen Canvas/Bar/Fill"}}}],
      "children": [{"name": "Fill", "rect": {}, "components": [{"type": "Image", "fields": {"_type": "Filled"}}]}]}]},
  {"name": "Target", "transform": {"position": [3, 0, 4]},
   "components": [{"type": "DamageReciever", "fields": {"health": 10, "damageChangePercent": 0}},
                  {"type": "HealthPresenter", "fields": {"_damageReciever": {"ref": "Target"},
                      "_healthView": {"ref": "Screen Canvas/Bar"}, "_healthBarAnchor": {"ref": "Target/Head"},
                      "_canvas": {"ref": "Screen Canvas"}, "_offset": [0, 40, 0]}}],
   "children": [{"name": "Head", "transform": {"position": [0, 2, 0]}}]}
]})";

// Builds kScene afresh for each test and adds an attacker that deals 3 unless the test changes it.
// The accessors read the Dummy's world-space bar; the Target's bar is looked up where it is
// needed.
class HealthBars : public ::testing::Test {
 protected:
  void SetUp() override {
    world_test::RegisterTypes();
    sb::SpriteAtlas::Install();
    sb::Time::SetTimeScale(1);
    sb::Scene& scene = world.NewScene("health bars");
    std::string error;
    ASSERT_TRUE(sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(kScene), "scenes/health_bars.json", scene,
                                                  error))
        << error;
    std::vector<sb::GameObject*> roots = scene.Roots();
    scene.Birth(roots);
    hitter = scene.CreateObject("Hitter").AddComponent<world_test::FixedAttacker>();
    hitter->damage = 3;
    Step();
  }
  void TearDown() override {
    // The time scale is global, and the pause test leaves it at 0, so it is restored for whatever
    // runs next.
    sb::Time::SetTimeScale(1);
    world.NewScene("empty");
  }
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
  // Rounds to the nearest whole frame: 0.4 s is 24 frames. Without the added half, a quotient a
  // hair under 24 would be cut to 23.
  void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }
  sb::GameObject& Find(const std::string& path) { return *world.ActiveScene().Find(path); }
  DamageReciever& Dummy() { return *Find("Dummy").GetComponent<DamageReciever>(); }
  sb::Transform& Bar() { return Find("Dummy/Health Bar/Bar").GetTransform(); }
  float BarScale() { return Bar().LocalScale().x; }
  float Fill() { return Find("Dummy/Health Bar/Bar/Fill").GetComponent<sb::Image>()->FillAmount(); }
  float SecondFill() { return Find("Dummy/Health Bar/Bar/Second Fill").GetComponent<sb::Image>()->FillAmount(); }
  std::string Text() { return Find("Dummy/Health Bar/Bar/Text").GetComponent<sb::Label>()->Text(); }

  sb::World world;
  world_test::FixedAttacker* hitter = nullptr;
};

TEST_F(HealthBars, AHitPopsTheBarUpFillsThenTrailsAndShrinksThreeSecondsAfterTheMainFill) {
  EXPECT_EQ(BarScale(), 0) << "hidden until the first damage";
  Dummy().TakeDamage(hitter);
  // No frame has run since the hit, so the number must change within the damage call itself; only
  // the scale and the fills take time.
  EXPECT_EQ(Text(), "7");
  StepSeconds(0.4f);
  EXPECT_EQ(BarScale(), 1) << "popped up";
  // At 0.4 s the pop-up is over but the main fill, which ends at 0.5 s, is still on its way down.
  EXPECT_GT(Fill(), 0.7f);
  EXPECT_EQ(SecondFill(), 1) << "the second fill waits for the main one";
  StepSeconds(0.15f);
  EXPECT_FLOAT_EQ(Fill(), 0.7f);
  // At 0.55 s the main fill has arrived and the second is under way; by 1.05 s, the next check,
  // both rest at 0.7.
  EXPECT_GT(SecondFill(), 0.7f);
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(SecondFill(), 0.7f);
  // The main fill ended at 0.5 s; the shrink waits 3 s and takes 0.25 s.
  StepSeconds(3.5f - 1.05f - 0.05f);
  // The steps so far add up to 3.45 s, just short of the shrink's start at 3.5 s.
  EXPECT_EQ(BarScale(), 1);
  StepSeconds(0.4f);
  // Now at 3.85 s, past the shrink's end at 3.75 s.
  EXPECT_EQ(BarScale(), 0);
  EXPECT_EQ(Text(), "7");
}

TEST_F(HealthBars, ASecondHitWithinTheWaitKeepsTheBarUpUntilThreeSecondsAfterItsOwnFill) {
  Dummy().TakeDamage(hitter);
  float lowest = 1;
  for (int i = 0; i < 60; ++i) {
    Step();
    // The first 21 frames are left out because the bar is still growing from 0 then and would
    // spoil the minimum.
    if (i > 20) lowest = std::min(lowest, BarScale());
  }
  Dummy().TakeDamage(hitter);
  EXPECT_EQ(Text(), "4");
  // The first hit's shrink was due at 3.5 s; the second fill ends at 1.5 s.
  for (int i = 0; i < static_cast<int>(3.45f / kFrame); ++i) {
    // The second hit came at 1 s, so these roughly 207 frames run to about 4.45 s: well past the
    // first hit's shrink time, yet short of 4.5 s, when the second hit's own shrink begins.
    Step();
    lowest = std::min(lowest, BarScale());
  }
  EXPECT_EQ(lowest, 1) << "never shrank between the hits";
  EXPECT_FLOAT_EQ(Fill(), 0.4f);
  EXPECT_FLOAT_EQ(SecondFill(), 0.4f);
  StepSeconds(0.4f);
  EXPECT_EQ(BarScale(), 0);
}

TEST_F(HealthBars, ALethalHitPrintsZeroEmptiesBothFillsAndTheBarGoes) {
  // 50 against 10 health: the text must stop at 0 rather than go negative, and the fills must end
  // exactly empty.
  hitter->damage = 50;
  Dummy().TakeDamage(hitter);
  EXPECT_EQ(Text(), "0");
  StepSeconds(1.1f);
  EXPECT_EQ(Fill(), 0);
  EXPECT_EQ(SecondFill(), 0);
  EXPECT_EQ(BarScale(), 1);
  // This reaches 4.1 s after the hit; the bar keeps the usual wait even for a dead character and
  // is gone by 3.75 s.
  StepSeconds(3.0f);
  EXPECT_EQ(BarScale(), 0);
}

TEST_F(HealthBars, APausedGameFreezesTheBar) {
  Dummy().TakeDamage(hitter);
  // Three frames is well short of the 0.5 s the main fill takes, so a bar that ignored the time
  // scale would keep changing during the 300 frames stepped below.
  Step(3);
  sb::Time::SetTimeScale(0);
  const float scale = BarScale(), fill = Fill();
  StepSeconds(5);
  EXPECT_EQ(BarScale(), scale);
  EXPECT_EQ(Fill(), fill);
}

TEST_F(HealthBars, EachHitFloatsItsDamageAboveTheBarAndTheNumbersGo) {
  std::vector<UIFloatText*> texts;
  Find("Dummy/Health Bar/Damage Numbers").GetComponentsInChildren(texts, true);
  // The second hit lands while the first number is still floating, so two text objects are needed
  // at once.
  ASSERT_GE(texts.size(), 2u);
  // Collects the labels of the texts that are moving at the time of the call, in the order they
  // were found under the bar.
  auto shown = [&] {
    std::vector<std::string> out;
    for (UIFloatText* t : texts)
      if (t->IsTweening()) out.push_back(t->GetGameObject().GetComponent<sb::Label>()->Text());
    return out;
  };
  Dummy().TakeDamage(hitter);
  Step(10);
  hitter->damage = 2;
  Dummy().TakeDamage(hitter);
  EXPECT_EQ(shown(), (std::vector<std::string>{"3", "2"}));
  // 10 less 3 less 2: the bar prints the health left, while the floating numbers print each hit.
  EXPECT_EQ(Text(), "5");
  StepSeconds(1.5f);
  EXPECT_TRUE(shown().empty());
  for (UIFloatText* t : texts) {
    // Texts with an empty label were never given a number, so only the used ones must have
    // switched themselves off.
    if (!t->GetGameObject().GetComponent<sb::Label>()->Text().empty()) {
      EXPECT_FALSE(t->GetGameObject().ActiveSelf()) << "a number switches itself off at the end";
    }
  }
}

TEST_F(HealthBars, APresenterWithoutASpawnerUpdatesTheBarButFloatsNoNumber) {
  std::vector<std::string> errors;
  // The sink holds a reference to the local vector, so it has to be removed before the test
  // returns; a later log line would otherwise write to a dead object.
  sb::Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  Find("Target").GetComponent<DamageReciever>()->TakeDamage(hitter);
  StepSeconds(0.6f);
  sb::Log::SetSink(nullptr);
  EXPECT_FLOAT_EQ(Find("Screen Canvas/Bar/Fill").GetComponent<sb::Image>()->FillAmount(), 0.7f);
  // The streamed message is evaluated only when the check fails, and then there is a first error
  // to print.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HealthBars, ADisabledPresenterLeavesTheBarAlone) {
  Find("Dummy/Health Bar").GetComponent<HealthPresenterWorldSpace>()->SetEnabled(false);
  Dummy().TakeDamage(hitter);
  StepSeconds(1);
  EXPECT_EQ(BarScale(), 0);
  // The label is still empty, not 10 or 7, so the disabled presenter has printed nothing at all.
  EXPECT_EQ(Text(), "");
}

TEST_F(HealthBars, TheWorldBarFacesTheScreenWhicheverWayItsCharacterTurns) {
  sb::Transform& cam = Find("Camera").GetTransform();
  sb::Transform& bar = Find("Dummy/Health Bar").GetTransform();
  for (float yaw : {140.0f, -60.0f}) {
    Find("Dummy").GetTransform().SetRotation(sb::QuatFromEuler(sb::Vec3(0, yaw, 0)));
    // The bar inherits its character's turn, so a frame must pass for it to be turned back towards
    // the camera.
    Step();
    EXPECT_NEAR(glm::dot(bar.Forward(), cam.Forward()), 1, 1e-4f) << yaw;
    // Equal forward vectors alone would still allow a bar rolled about the view axis; matching
    // right vectors as well rules that out.
    EXPECT_NEAR(glm::dot(bar.Right(), cam.Right()), 1, 1e-3f) << "reads left to right, yaw " << yaw;
  }
}

TEST_F(HealthBars, TheScreenBarSitsWhereTheCameraSeesItsAnchorPlusTheOffset) {
  Find("Target").GetComponent<DamageReciever>()->TakeDamage(hitter);
  Step();
  sb::Camera* cam = Find("Camera").GetComponent<sb::Camera>();
  const sb::Vec3 v = cam->WorldToViewportPoint(Find("Target/Head").GetTransform().Position());
  // The viewport runs from 0 to 1, so it is scaled by the canvas size: 0.5 across a width of 1080
  // is 540. This works because the bar is anchored to the canvas's lower left corner. The 40 added
  // below is the presenter's offset from the scene.
  const sb::Vec2 size = static_cast<sb::RectTransform&>(Find("Screen Canvas").GetTransform()).Size();
  const sb::Vec3 at = static_cast<sb::RectTransform&>(Find("Screen Canvas/Bar").GetTransform()).AnchoredPosition3D();
  EXPECT_NEAR(at.x, v.x * size.x, 1e-2f);
  EXPECT_NEAR(at.y, v.y * size.y + 40, 1e-2f);
  EXPECT_NEAR(at.z, v.z, 1e-4f);
  // A positive depth means the anchor is in front of the camera; behind it, the projected position
  // would mean nothing.
  EXPECT_GT(v.z, 0);
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(Find("Screen Canvas/Bar/Fill").GetComponent<sb::Image>()->FillAmount(), 0.7f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Every character of the real levels carries its own bar: a hit on the hero
// or on any enemy shows that character's health on the bar above it.
struct LevelBars : ::testing::TestWithParam<int> {
  void SetUp() override {
    world_test::RegisterTypes();
    sb::Time::SetTimeScale(1);
    // The store is opened before the level loads and closed only after the scene is replaced, so
    // the level's objects have it for their whole life.
    sb::Prefs::OpenInMemory();
    sb::InstallSceneBuilder(world);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(GetParam(), &error)) << error;
    world.StepFrames(1, kFrame);
    hitter = world.ActiveScene().CreateObject("Hitter").AddComponent<world_test::FixedAttacker>();
    hitter->damage = 1;
  }
  void TearDown() override {
    world.NewScene("empty");
    sb::Prefs::Close();
  }
  sb::World world;
  world_test::FixedAttacker* hitter = nullptr;
};

TEST_P(LevelBars, TheHeroAndEveryEnemyShowTheirOwnHealthWhenHit) {
  std::vector<DamageReciever*> characters{ReferencesHolder::Instance()->Player()->DamageReciever()};
  for (const auto& enemy : ReferencesHolder::Instance()->Enemies()) characters.push_back(enemy->DamageReciever());
  ASSERT_GT(characters.size(), 3u);
  // All are hit before any frame runs, so every bar is at the same point of its animation when it
  // is checked.
  for (DamageReciever* c : characters) c->TakeDamage(hitter);
  // About 0.67 s: the pop-up has finished, so the scale must be 1, and the shrink is still seconds
  // away.
  world.StepFrames(40, kFrame);
  for (DamageReciever* c : characters) {
    const std::string name = c->GetGameObject().Name();
    auto* presenter = c->GetComponentInChildren<HealthPresenterWorldSpace>();
    ASSERT_NE(presenter, nullptr) << name;
    auto* bar = presenter->GetComponentInChildren<SimpleHealthBar>();
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_EQ(bar->GetTransform().LocalScale(), sb::Vec3(1)) << name;
    auto* text = bar->GetTransform().Find("Text")->GetGameObject().GetComponent<sb::Label>();
    // The bar is found below its own character and compared with that character's remaining
    // health, so no fixed number is needed for characters of differing health.
    EXPECT_EQ(text->Text(), std::to_string(c->Health())) << name;
    EXPECT_NE(presenter->GetGameObject().GetComponent<sb::Canvas>(), nullptr) << name;
  }
}

// The parameter is the scene number handed to LoadSceneNow, and it also serves as the test's name
// suffix.
INSTANTIATE_TEST_SUITE_P(Levels, LevelBars, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace game
