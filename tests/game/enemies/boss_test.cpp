// The boss: its slam's ring fills for a second where the hero stood and
// hits him only if he is still inside, it holds while the boss sleeps and
// stops when it dies, and the bar at the top follows the fighting boss.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/boss_slam.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/player/player_controller.h"
#include "game/ui/boss_health_bar.h"
#include "world/level_fixture.h"

namespace {

using world_test::EnemySpec;
using world_test::kFrame;
using world_test::LevelSpec;
using world_test::PlatformSpec;
using world_test::WorldLevel;

// A level with one boss at z 11, turned by 180 degrees, and the hero at z 5. His 1000 health is
// far more than one slam takes, so he outlives the hits and the loss can be measured.
struct Bosses : WorldLevel {
  game::EnemyController* boss = nullptr;
  game::BossSlam* slam = nullptr;

  void SetUp() override {
    WorldLevel::SetUp();
    LevelSpec spec;
    spec.enemyPrefab = "prefabs/boss.json";
    spec.platforms = {PlatformSpec{{EnemySpec{{0, 0, 11}, 180}}}};
    spec.heroStart = {0, 0, 5};
    spec.heroHealth = 1000;
    Build(spec);
    boss = &Enemy(0, 0);
    slam = boss->GetComponentInChildren<game::BossSlam>();
    ASSERT_TRUE(slam);
  }
  // The world scale, so the scales of the parents above the model count too.
  float ModelScale() { return boss->GetTransform().Find("Body/Model")->LossyScale().x; }
  // Awake, but kept where it stands: only the slam reaches the hero.
  void Wake() {
    boss->OnPlayerDetected(&Hero());
    boss->EnemyMover()->SetEnabled(false);
  }
  int HeroHealth() { return Hero().DamageReciever()->Health(); }
  bool RingShown() { return boss->GetTransform().Find("Slam/Ring")->GetGameObject().ActiveInHierarchy(); }
  bool WaitForRing() {
    return StepUntil([&] { return slam->IsTelegraphing(); }, 200);
  }
};

TEST_F(Bosses, TheRingFillsForASecondWhereTheHeroStoodThenHitsHimIfHeStaysInIt) {
  Wake();
  ASSERT_TRUE(WaitForRing());
  EXPECT_TRUE(RingShown());
  // The position is read in the frame the ring appears, which is the moment that fixes its centre.
  const sb::Vec3 hero = Hero().GetTransform().Position();
  EXPECT_NEAR(glm::distance(slam->RingCentre(), hero), 0, 1e-3f);
  const sb::Vec3 ringScale = boss->GetTransform().Find("Slam/Ring")->LossyScale();
  // The width is twice the radius in world units. The ring sits below the scaled boss, so its own
  // scale has to make up for the boss's.
  EXPECT_NEAR(ringScale.x, 2 * slam->Radius(), 1e-3f) << "as wide as the slam on the ground, whatever the boss's size";
  const int before = HeroHealth();
  // 30 frames are half a second, so a ring that takes one second is half full. The tolerance of
  // 0.05 is three frames.
  Step(30);
  EXPECT_NEAR(slam->Progress(), 0.5f, 0.05f);
  EXPECT_EQ(HeroHealth(), before) << "nothing lands while the ring fills";
  // Together with the 30 before, this makes 61 frames, just past the full second, so the slam has
  // landed.
  Step(31);
  EXPECT_FALSE(slam->IsTelegraphing());
  EXPECT_FALSE(RingShown());
  const int hit = before - HeroHealth();
  // The damage may vary: 70, give or take 7.
  EXPECT_GE(hit, 63);
  EXPECT_LE(hit, 77);
}

TEST_F(Bosses, AHeroWhoStepsOutOfTheRingWhileItFillsTakesNothing) {
  Wake();
  ASSERT_TRUE(WaitForRing());
  const int before = HeroHealth();
  const sb::Vec3 centre = slam->RingCentre();
  // The hero is put 0.3 outside the edge, measured from the centre saved above. 70 frames then
  // outlast the 60 the ring needs.
  PutHero(centre + sb::Vec3(slam->Radius() + 0.3f, 0, 0));
  Step(70);
  EXPECT_FALSE(slam->IsTelegraphing());
  EXPECT_EQ(HeroHealth(), before);
  // The next ring follows him to where he stands now.
  ASSERT_TRUE(WaitForRing());
  EXPECT_NEAR(slam->RingCentre().x, centre.x + slam->Radius() + 0.3f, 0.2f);
}

TEST_F(Bosses, ABossStandsNearlyTwiceAPuncherTall) { EXPECT_NEAR(ModelScale(), 1.8f, 1e-3f); }

TEST_F(Bosses, ItHoldsWhileTheBossSleepsAndStopsWithTheRingPutAwayWhenItDies) {
  boss->EnemyMover()->SetEnabled(false);
  // 300 frames are five seconds, more than the 200 in which an awake boss must show a ring, so a
  // missing ring is not a matter of too short a wait.
  Step(300);
  EXPECT_FALSE(slam->IsTelegraphing()) << "asleep";
  Wake();
  ASSERT_TRUE(WaitForRing());
  const int before = HeroHealth();
  // The boss dies while the ring is filling. The 300 frames after it cover the rest of that second
  // and leave time for further slams, none of which may land.
  Kill(boss);
  Step();
  EXPECT_FALSE(RingShown());
  Step(300);
  EXPECT_EQ(HeroHealth(), before);
}

TEST_F(Bosses, TheBarAtTheTopShowsTheFightingBossAndItsHealthLeft) {
  sb::GameObject& holder = world.ActiveScene().CreateObject("Boss Health");
  sb::GameObject& panel = world.ActiveScene().CreateObject("Bar", &holder.GetTransform());
  // The bar sits on the parent of the panel it shows and hides, so switching the panel off does
  // not switch off the component that has to bring it back.
  auto* bar = holder.AddComponent<game::BossHealthBar>();
  bar->SetPanel(&panel);
  Step();
  EXPECT_EQ(bar->Shown(), nullptr) << "asleep";
  EXPECT_FALSE(panel.ActiveSelf());
  Wake();
  Step();
  EXPECT_EQ(bar->Shown(), boss);
  EXPECT_TRUE(panel.ActiveSelf());
  Kill(boss);
  Step();
  EXPECT_EQ(bar->Shown(), nullptr);
  EXPECT_FALSE(panel.ActiveSelf());
}

}  // namespace
