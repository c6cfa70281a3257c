/*
 * Prints through a spawner that reuses a fixed set of three floating texts, and checks which text
 * each print takes, where and in what colour it starts, and how it ends. Open builds a generated
 * scene with plain or fadable texts and fetches the spawner, so it has to run before anything is
 * printed. A text moves to the back of the spawner's list when taken, which is why tests find the
 * latest one there. Movement runs on while the game is paused, but the fade waits.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_float_text_presenter.h"

namespace game {
namespace {

constexpr float kFrame = 1 / 60.0f;

// Joins the JSON of three texts that rest at height 10, last 1 second and point _outputField at
// their own object. The fadable kind differs in its type name and an added _endAlpha of 0.
std::string Texts(bool fadable) {
  std::string texts;
  for (int i = 1; i <= 3; ++i) {
    const std::string path = "Canvas/Spawner/Text " + std::to_string(i);
    texts += std::string(i > 1 ? "," : "") + R"({"name": "Text )" + std::to_string(i) + R"(", "layer": "UI",
      "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 10], "sizeDelta": [100, 50]},
      "components": [{"type": "Label", "fields": {"_text": "", "_color": [0, 0, 1, 1]}},
        {"type": ")" + (fadable ? "UIFloatTextFadable" : "UIFloatText") + R"(", "fields": {"_outputField": {"ref": ")" + path +
             R"("}, "_endPosition": [0, 100, 0], "_endScale": [2, 2, 1], "_duration": 1)" +
             (fadable ? R"(, "_endAlpha": 0)" : "") + "}}]}";
  }
  // The gradient runs from red at 0 to green at 1. Neither is the labels' own blue, so a test can
  // tell which colour was applied.
  return R"({"type": "Scene", "objects": [{"name": "Canvas", "layer": "UI",
    "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1080, 1920]},
    "components": [{"type": "Canvas"}],
    "children": [{"name": "Spawner", "layer": "UI", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5]},
      "components": [{"type": "UIFloatTextPresenter", "fields": {"_availableSpawnSquare": [50, 20],
        "_damageOffsetGradient": {"colors": [[0, [1, 0, 0]], [1, [0, 1, 0]]]}}}],
      "children": [)" + texts + "]}]}]}";
}

class FloatTexts : public ::testing::Test {
 protected:
  void Open(bool fadable) {
    sb::Scene& scene = world.NewScene("texts");
    std::string error;
    ASSERT_TRUE(sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(Texts(fadable)), "scenes/texts.json", scene, error))
        << error;
    scene.Birth(scene.Roots());
    world.Step(kFrame);
    spawner = scene.Find("Canvas/Spawner")->GetComponent<UIFloatTextPresenter>();
  }
  // The time scale is shared by the whole process, so a test that pauses the game must not leave
  // it at 0 for the next one.
  void TearDown() override { sb::Time::SetTimeScale(1); }
  sb::Label& LabelOf(UIFloatText* t) { return *t->GetGameObject().GetComponent<sb::Label>(); }

  sb::World world;
  UIFloatTextPresenter* spawner = nullptr;
};

TEST_F(FloatTexts, SixQuickPrintsOnThreeTextsRestartTheLastTakenAndNeverDuplicateOne) {
  Open(false);
  // Copies the pointers, so an order taken earlier stays as it was while the spawner rearranges
  // its list.
  auto order = [&] {
    std::vector<UIFloatText*> v;
    for (auto& t : spawner->FloatingTexts()) v.push_back(t.Get());
    return v;
  };
  const std::vector<UIFloatText*> start = order();
  ASSERT_EQ(start.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    spawner->Print(i + 1, 0);
    EXPECT_EQ(LabelOf(start[i]).Text(), std::to_string(i + 1)) << "idle texts go first, in turn";
  }
  // Three takes turn the list t1 t2 t3 into t2 t3 t1, then t3 t1 t2, then back to the start.
  EXPECT_EQ(order(), start);
  // All busy: five looks pass t1 t2 t3 t1 t2, and t2, taken last, restarts.
  spawner->Print(4, 0);
  EXPECT_EQ(LabelOf(start[1]).Text(), "4");
  EXPECT_EQ(LabelOf(start[0]).Text(), "1");
  EXPECT_EQ(LabelOf(start[2]).Text(), "3");
  // The list now reads t3 t1 t2. Five looks again end on t1 for 5, and from t2 t3 t1 they end on
  // t3 for 6, so all three texts have been restarted.
  for (int i = 5; i <= 6; ++i) spawner->Print(i, 0);
  const std::vector<UIFloatText*> after = order();
  EXPECT_EQ(std::set<UIFloatText*>(after.begin(), after.end()).size(), 3u);
  for (UIFloatText* t : after) EXPECT_TRUE(t->IsTweening());
  // Seventy frames are about 1.17 seconds, enough for even the last restart to finish its 1
  // second.
  world.StepFrames(70, kFrame);
  for (UIFloatText* t : after) {
    EXPECT_FALSE(t->IsTweening());
    EXPECT_FALSE(t->GetGameObject().ActiveSelf());
  }
}

TEST_F(FloatTexts, ATextRisesFromTheRestHeightAtARandomXInTheGradientsColourAndFinishesWhilePaused) {
  Open(false);
  spawner->Print("+1", 1);
  UIFloatText* t = spawner->FloatingTexts().back().Get();
  const sb::Vec3 p = t->RectTransform()->AnchoredPosition3D();
  EXPECT_FLOAT_EQ(p.y, 10) << "back at rest height";
  EXPECT_LE(std::abs(p.x), 50);
  EXPECT_EQ(LabelOf(t).GetColor(), sb::Color(0, 1, 0, 1));
  sb::Time::SetTimeScale(0);
  // Sixty-two frames just exceed the 1 second duration. With the time scale at 0, the text can
  // finish only if its movement ignores the pause.
  world.StepFrames(62, kFrame);
  EXPECT_FALSE(t->IsTweening());
  // The end position is an offset from rest: 10 + 100 = 110.
  EXPECT_NEAR(t->RectTransform()->AnchoredPosition3D().y, 110, 1e-3f);
  EXPECT_NEAR(t->GetTransform().LocalScale().x, 2, 1e-4f);
}

TEST_F(FloatTexts, AFadableTextKeepsItsOwnColourAndItsFadeWaitsForTheGame) {
  Open(true);
  spawner->Print(12, 0);
  UIFloatText* t = spawner->FloatingTexts().back().Get();
  // At 0 the gradient would give red, so blue shows that a fadable text leaves it unused.
  EXPECT_EQ(LabelOf(t).GetColor(), sb::Color(0, 0, 1, 1));
  sb::Time::SetTimeScale(0);
  world.StepFrames(30, kFrame);
  EXPECT_FLOAT_EQ(LabelOf(t).GetColor().a, 1) << "paused: no fade";
  EXPECT_TRUE(t->IsTweening());
}

TEST_F(FloatTexts, ASpawnerWithoutTextsShowsNothing) {
  sb::Scene& scene = world.NewScene("empty spawner");
  sb::GameObject& go = scene.CreateObject("Lonely Spawner", nullptr, true);
  // This spawner has no child texts, so Print finds nothing to take and must return without
  // touching a text.
  auto* lonely = go.AddComponent<UIFloatTextPresenter>();
  lonely->Print("+1", 0);  // logs "Lonely Spawner hasn't got any UIFloatText"
  EXPECT_TRUE(lonely->FloatingTexts().empty());
}

}  // namespace
}  // namespace game
