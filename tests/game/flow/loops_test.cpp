// Loops: past the last level the missions go round again, each loop's
// enemies harder by the level list's factor, shown on the mission pill and
// the result screen.

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/read_context.h"
#include "engine/services/prefs.h"
#include "engine/ui/label.h"
#include "game/combat/character_attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/economy/current_level_presenter.h"
#include "game/enemies/boss_slam.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/level_loader_so.h"
#include "game/flow/loop_difficulty.h"
#include "game/flow/loop_presenter.h"
#include "world/level_fixture.h"

namespace {

using game::LevelLoaderSO;
using game::LoopDifficulty;

// Saved progress: `finished` levels in order (of `count`), at mission `mission`.
void Progress(int finished, int mission) {
  // Writing the keys directly allows pairs that playing in order would not give, such as all four
  // levels finished at mission 2.
  sb::Prefs::SetInt(LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX, finished);
  sb::Prefs::SetInt(LevelLoaderSO::CURRENT_LEVEL_KEY, mission);
}

struct Loops : ::testing::Test {
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    // With four levels and a factor of 1.5, each loop spans four missions and multiplies the scale
    // by 1.5 once more.
    levels.SetScenes({1, 2, 3, 4});
    levels.SetLoopFactor(1.5f);
  }
  void TearDown() override { sb::Prefs::Close(); }
  LevelLoaderSO levels;
};

TEST_F(Loops, TheMissionNumberPastTheLastLevelCountsTheLoopsAndTheirScale) {
  struct Case {
    int finished, mission, loop;
    double scale;
  };
  // Mission 9 has eight missions before it, two full passes of four, so it is in loop 3 at 1.5 x
  // 1.5 = 2.25. With all levels finished the loop is at least 2, whatever the mission number says.
  const Case cases[] = {
      {0, 1, 1, 1.0},  {3, 4, 1, 1.0},    // the first pass
      {4, 5, 2, 1.5},  {4, 8, 2, 1.5},    // missions 5 to 8: the second loop
      {4, 9, 3, 2.25}, {4, 2, 2, 1.5},    // a mission number left behind by a reset still counts as past the end
  };
  for (const Case& c : cases) {
    Progress(c.finished, c.mission);
    EXPECT_EQ(levels.Loop(), c.loop) << c.finished << " " << c.mission;
    EXPECT_DOUBLE_EQ(levels.LoopScale(), c.scale) << c.finished << " " << c.mission;
  }
  // With four levels this is a loop in the hundreds of millions, where a plain power of 1.5 would
  // overflow a double to infinity.
  Progress(4, INT_MAX);
  EXPECT_DOUBLE_EQ(levels.LoopScale(), LevelLoaderSO::kMaxLoopScale) << "a huge loop is held at the cap";
}

// The setter lets the bad factor through; the refusal comes from the check registered with the
// type, which also names the field in its error. The two values lie just outside either end of the
// range.
TEST_F(Loops, ALoopFactorBelowOneOrAboveTenIsRefused) {
  world_test::RegisterTypes();
  const sb::TypeInfo* type = sb::TypeRegistry::Instance().Find<LevelLoaderSO>();
  ASSERT_TRUE(type && type->check);
  for (float bad : {0.5f, 10.5f}) {
    levels.SetLoopFactor(bad);
    sb::ReadContext ctx("data/level_loader.json");
    EXPECT_FALSE(type->check(levels, ctx)) << bad;
    EXPECT_NE(ctx.Error().find("'_loopFactor'"), std::string::npos) << ctx.Error();
  }
}

TEST_F(Loops, TheMissionPillNamesTheLoopPastTheFirst) {
  sb::World world;
  auto& go = world.ActiveScene().CreateObject("Mission", nullptr, true);
  auto* text = go.AddComponent<sb::Label>();
  auto* mission = go.AddComponent<game::CurrentLevelPresenter>();
  mission->SetLabel(text);
  mission->SetLevelLoader(&levels);
  // Mission 4 is the last of the first pass, so the pill shows no loop. Print reads the progress
  // afresh, so the second call picks up the change.
  Progress(3, 4);
  mission->Print();
  EXPECT_EQ(text->Text(), "MISSION 4");
  Progress(4, 5);
  mission->Print();
  EXPECT_EQ(text->Text(), "MISSION 5 - LOOP 2");
}

// The scale is written with as many decimals as it needs, up to the two shown here: 1.15 stays
// whole and 1.5 gets no trailing zero. The first loop gives an empty text.
TEST(LoopText, NamesTheLoopAndTheEnemiesScaleOnlyPastTheFirst) {
  EXPECT_EQ(LoopDifficulty::LoopText(1, 1.0), "");
  EXPECT_EQ(LoopDifficulty::LoopText(2, 1.15), "LOOP 2 - ENEMIES x1.15");
  EXPECT_EQ(LoopDifficulty::LoopText(3, 2.25), "LOOP 3 - ENEMIES x2.25");
  EXPECT_EQ(LoopDifficulty::LoopText(2, 1.5), "LOOP 2 - ENEMIES x1.5");
}

// A built level with a two-entry level list, so mission 3 is already the second loop.
struct LoopLevel : world_test::WorldLevel {
  void SetUp() override {
    WorldLevel::SetUp();
    levels.SetScenes({1, 2});
    levels.SetLoopFactor(1.5f);
  }
  // Progress has to be saved before this call, because the loop is applied within it. The enemies
  // are built first and the loader is set before the step, so the scale is on them when this
  // returns.
  void BuildWith(const char* prefab) {
    world_test::LevelSpec spec;
    spec.enemyPrefab = prefab;
    spec.platforms = {world_test::PlatformSpec{{world_test::EnemySpec{{0, 0, 10}, 0}}}};
    Build(spec, false);
    auto& holder = world.ActiveScene().CreateObject("Loop");
    loop = holder.AddComponent<LoopDifficulty>();
    loop->SetLoader(&levels);
    Step();
  }
  LevelLoaderSO levels;
  // Null until BuildWith runs; the object in the world owns the component.
  LoopDifficulty* loop = nullptr;
};

TEST_F(LoopLevel, TheFirstLoopLeavesTheEnemiesAsDesigned) {
  Progress(1, 2);
  BuildWith("prefabs/puncher.json");
  EXPECT_EQ(loop->AppliedLoop(), 1);
  // These are the prefab's own health and damage, so a change to the puncher's data has to be
  // matched here.
  EXPECT_EQ(Enemy(0, 0).DamageReciever()->Health(), 36);
  EXPECT_EQ(Enemy(0, 0).GetComponent<game::CharacterAttacker>()->Damage(), 6);
}

TEST_F(LoopLevel, ALaterLoopRaisesEveryEnemysHealthAndEveryAttackOnIt) {
  Progress(2, 3);  // the second loop: x1.5
  BuildWith("prefabs/boss.json");
  game::EnemyController& boss = Enemy(0, 0);
  EXPECT_EQ(loop->AppliedLoop(), 2);
  EXPECT_DOUBLE_EQ(loop->AppliedScale(), 1.5);
  // Designed values times 1.5: health 180 to 270, the attack 6 to 9 and the slam 70 to 105. The
  // slam sits on a child object, so scaling only the enemy's root would miss it.
  EXPECT_EQ(boss.DamageReciever()->Health(), 270);
  EXPECT_EQ(boss.DamageReciever()->MaxHealth(), 270);
  EXPECT_EQ(boss.GetComponent<game::CharacterAttacker>()->Damage(), 9);
  EXPECT_EQ(boss.GetComponentInChildren<game::BossSlam>()->Damage(), 105);
  // A second Apply must change nothing; scaling again would take the health from 270 to 405.
  loop->Apply();
  EXPECT_EQ(boss.DamageReciever()->Health(), 270) << "once a level";

  // The result screen names it.
  auto& label = world.ActiveScene().CreateObject("Loop Label", nullptr, true);
  auto* text = label.AddComponent<sb::Label>();
  // The presenter is handed neither the label nor the loop: it uses the label on its own object
  // and the loop already applied in this level.
  label.AddComponent<game::LoopPresenter>()->Print();
  EXPECT_EQ(text->Text(), "LOOP 2 - ENEMIES x1.5");
}

}  // namespace
