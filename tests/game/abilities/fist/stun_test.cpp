/*
 * Follows a stun through its whole life on a puncher: what it switches off at once, when its
 * marker stops, and what the enemy does when it ends. Two tests add the Stun component by hand and
 * so check it without a punch; the other two go through the fist's own Stun method, which decides
 * whether a target gets one. Times are differences of Now(), allowed to be off by one frame.
 */
#include <gtest/gtest.h>

#include "abilities/fist/fist_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/graphics/particle_system.h"
#include "game/abilities/fist/stun.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/player/player_controller.h"

namespace fist_test {
namespace {

// The levels' puncher, awake, stunned the way the fist stuns it.
struct Stunned : FistLevel {
  void Wake(const std::string& name) { Enemy(name).OnPlayerDetected(&Hero()); }
  game::Stun& StunNow(const std::string& name) {
    std::string error;
    sb::Prefab* marker = sb::Assets::Load<sb::Prefab>("prefabs/effects/stun_marker.json", &error);
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(marker) << error;
    // AddComponent comes first and Init then supplies the duration in seconds, the marker prefab
    // and its offset, which ends up as the marker's local position on the enemy.
    game::Stun* stun = Object(name).AddComponent<game::Stun>();
    stun->Init(1.5f, marker, {0, 2.25f, 0});
    return *stun;
  }
  float Distance(const std::string& name) {
    return glm::length(Object(name).GetTransform().Position() - Object("Hero").GetTransform().Position());
  }
};

TEST_F(Stunned, TheMarkerStopsAtHalfTimeAndTheEnemyChasesAgainAtTheEnd) {
  // 9 units leave room for a chase both before the stun and after it.
  Arm(Puncher("Puncher", {0, 0, 9}));
  game::EnemyController& enemy = Enemy("Puncher");
  Wake("Puncher");
  Step(10);
  ASSERT_TRUE(enemy.EnemyMover()->IsRunning());
  const double start = Now();
  game::Stun& stun = StunNow("Puncher");
  // The mover and both flags change inside Init, with no frame in between.
  EXPECT_FALSE(enemy.EnemyMover()->Enabled());
  EXPECT_FALSE(AttackFlag(enemy));
  EXPECT_TRUE(StunFlag(enemy));
  sb::ParticleSystem* marker = stun.ParticleInstance();
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->GetTransform().Parent(), &Object("Puncher").GetTransform());
  EXPECT_NEAR(marker->GetTransform().LocalPosition().y, 2.25f, 1e-4f);
  Step();
  EXPECT_TRUE(marker->IsEmitting());
  const float stoodAt = Distance("Puncher");

  ASSERT_GE(StepUntil([&] { return !marker->IsEmitting(); }), 0);
  // Half of the 1.5 s duration.
  EXPECT_NEAR(Now() - start, 0.75, kFrame + 1e-6);
  EXPECT_TRUE(StunFlag(enemy));
  ASSERT_GE(StepUntil([&] { return !StunFlag(enemy); }), 0);
  EXPECT_NEAR(Now() - start, 1.5, kFrame + 1e-6);
  EXPECT_NEAR(Distance("Puncher"), stoodAt, 1e-3f) << "it stood still while stunned";
  EXPECT_TRUE(enemy.EnemyMover()->Enabled());
  // The stun flag goes off first; the component itself is gone a frame later.
  Step();
  EXPECT_EQ(Object("Puncher").GetComponent<game::Stun>(), nullptr) << "the stun removed itself";
  EXPECT_FALSE(marker->IsEmitting()) << "the marker stays on the enemy, stopped";
  Step(30);
  // More than 1 unit closer within half a second, so the enemy is really running again.
  EXPECT_LT(Distance("Puncher"), stoodAt - 1) << "the chase goes on";
}

TEST_F(Stunned, AnEnemyStandingAtTheHeroWhenTheStunEndsAttacksAtOnce) {
  Arm(Puncher("Puncher", {0, 0, 2.5f}));
  game::EnemyController& enemy = Enemy("Puncher");
  Wake("Puncher");
  // From 2.5 units the puncher gets a second to reach the hero and start its attack, which the
  // stun then interrupts.
  ASSERT_GE(StepUntil([&] { return AttackFlag(enemy); }, 60), 0);
  StunNow("Puncher");
  EXPECT_FALSE(AttackFlag(enemy));
  ASSERT_GE(StepUntil([&] { return !StunFlag(enemy); }), 0);
  EXPECT_TRUE(AttackFlag(enemy)) << "in the frame the stun ends, without a step";
  EXPECT_FALSE(enemy.EnemyMover()->IsRunning());
}

TEST_F(Stunned, APunchDuringTheStunDoesNotRenewItOneAfterItStunsAnew) {
  Arm(Puncher("Puncher", {0, 0, 9}));
  game::EnemyController& enemy = Enemy("Puncher");
  Wake("Puncher");
  auto* target = &Get<game::EnemyAbbilityTarget>("Puncher");
  const double start = Now();
  fist->Stun(target);
  game::Stun* first = Object("Puncher").GetComponent<game::Stun>();
  ASSERT_TRUE(first);
  Step(60);
  // One second into the stun. If this call renewed it, it would last until 2.5 s and not 1.5 s.
  fist->Stun(target);
  EXPECT_EQ(Object("Puncher").GetComponents<game::Stun>().size(), 1u);
  ASSERT_GE(StepUntil([&] { return !StunFlag(enemy); }), 0);
  EXPECT_NEAR(Now() - start, 1.5, kFrame + 1e-6);
  // Gives the finished stun its frame to disappear, so that the component found below is a new
  // one.
  Step();
  fist->Stun(target);
  game::Stun* second = Object("Puncher").GetComponent<game::Stun>();
  ASSERT_TRUE(second);
  EXPECT_TRUE(StunFlag(enemy));
  EXPECT_FALSE(enemy.EnemyMover()->Enabled());
}

// A stun is on its target as soon as the call returns, as the test above shows, so its absence can
// be checked here without stepping.
TEST_F(Stunned, OnlyEnemiesAreStunned) {
  Arm(fight_test::Probe("Probe", {0, 0, 1.8f}) + "," +
      R"({"prefab": "prefabs/items/crate.json", "name": "Crate", "transform": {"position": [-1.6, 0.5, 0.6]}})");
  fist->Stun(&Get("Probe"));
  fist->Stun(&Get<game::AbbilityTarget>("Crate"));
  EXPECT_EQ(Object("Probe").GetComponent<game::Stun>(), nullptr);
  EXPECT_EQ(Object("Crate").GetComponent<game::Stun>(), nullptr);
}

}  // namespace
}  // namespace fist_test
