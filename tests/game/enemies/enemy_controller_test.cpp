/*
 * Plays whole fights between a hero and enemies on platforms to pin how an enemy wakes, chases,
 * attacks and stops. Entering the zone or taking damage gives an enemy its target; its mover then
 * runs until the target is within the stopping distance, where the running flag gives way to the
 * attacking flag and punches land on animation events. Build must come first, and StartGameplay
 * precedes the tests that wake an enemy by moving the hero. Some checks follow a call directly,
 * without a step, because the reaction must happen inside that call.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "game/enemies/disarmer.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_attacker.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/enemies/punch_enemy_attacker.h"
#include "game/flow/game_events_holder.h"
#include "game/player/animation_event_emmiter.h"
#include "game/player/player_controller.h"
#include "game/world/platform.h"
#include "game/world/level_fixture.h"

namespace {

using world_test::EnemySpec;
using world_test::LevelSpec;
using world_test::PlatformSpec;
using world_test::WorldLevel;

// A gun attacker as far as the controller and the disarmer can tell.
class TestGunAttacker : public game::EnemyAttacker {
 public:
  // Null until a test supplies a vector, and while null the calls leave no trace. The replacement
  // attacker in the swap test relies on this to keep its own calls out of the log.
  std::vector<std::string>* log = nullptr;
  void Attack() override { if (log) log->push_back("fire"); }
  void StopAttack() override { if (log) log->push_back("stop"); }
  void ThrowWeapon() override { if (log) log->push_back("throw"); }
};

struct Enemies : WorldLevel {
  void SetUp() override {
    WorldLevel::SetUp();
    auto& registry = sb::TypeRegistry::Instance();
    // SetUp runs before each test but the registry outlives the fixture, so the type is added only
    // when it is not there yet.
    if (!registry.Find<TestGunAttacker>()) registry.Add<TestGunAttacker, game::EnemyAttacker>("WorldTestGunAttacker");
  }
  // Reads the animator's parameter by position: index 1 is the attack flag and index 0, used by
  // Running, is the run flag. Reordering the controller's parameters would silently swap what
  // these helpers report.
  bool Attacking(game::EnemyController& e) {
    sb::Animator* a = e.AnimationsController()->GetAnimator();
    return a->GetBool(a->GetParameter(1).nameHash);
  }
  bool Running(game::EnemyController& e) {
    sb::Animator* a = e.AnimationsController()->GetAnimator();
    return a->GetBool(a->GetParameter(0).nameHash);
  }
  // Listeners that may still run while the level is torn down count into
  // the fixture, not into the test body's locals.
  int stops = 0;
  float DistanceToHero(game::EnemyController& e) {
    return glm::length(e.GetTransform().Position() - Hero().GetTransform().Position());
  }
};

// Enemy and hero start 10 units apart, with the hero outside the wake zone. The default 30 health
// is low enough for one hit of the killer's default damage to be fatal.
LevelSpec OneEnemyFarAway(int health = 30) {
  LevelSpec spec;
  spec.platforms = {PlatformSpec{{EnemySpec{{0, 0, 12}, health}}}};
  spec.heroStart = {0, 0, 2};
  return spec;
}

// Gameplay is not started here, so damage alone has to wake the enemy. 100 health outlasts the two
// hits of 10, and the second hit must not raise DetectedPlayer again.
TEST_F(Enemies, DamagedBeforeItsPlatformWakesItChasesTheScenesHeroAndIsNotWokenAgain) {
  Build(OneEnemyFarAway(100));
  game::EnemyController& enemy = Enemy(0, 0);
  int detected = 0;
  enemy.DetectedPlayer.Add(nullptr, [&] { ++detected; });
  killer->damage = 10;
  enemy.DamageReciever()->TakeDamage(killer);
  EXPECT_EQ(detected, 1);
  EXPECT_EQ(enemy.Player(), &Hero());
  EXPECT_TRUE(enemy.EnemyMover()->IsRunning());
  enemy.DamageReciever()->TakeDamage(killer);
  EXPECT_EQ(detected, 1);
  const float before = DistanceToHero(enemy);
  Step(30);
  EXPECT_LT(DistanceToHero(enemy), before - 1) << "it runs at the hero";
  EXPECT_TRUE(Running(enemy));
}

TEST_F(Enemies, AFirstHitThatKillsASleepingEnemyRaisesDetectedPlayerBeforeItDies) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  std::vector<std::string> order;
  enemy.DetectedPlayer.Add(nullptr, [&] { order.push_back("detected"); });
  enemy.DamageReciever()->Died.Add(nullptr, [&](game::Attacker*) { order.push_back("died"); });
  enemy.DamageReciever()->TakeDamage(killer);
  EXPECT_EQ(order, (std::vector<std::string>{"detected", "died"}));
}

// Two distances are at work: the mover reports arrival at 4 units, while the navigation agent
// underneath would keep going to 2.5. The attack must follow the mover's value.
TEST_F(Enemies, StartsItsAttackWithinFourUnitsOfItsTargetNotTwoAndAHalf) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  EXPECT_FLOAT_EQ(enemy.EnemyMover()->StoppingDistance(), 4);
  EXPECT_FLOAT_EQ(enemy.EnemyMover()->Agent()->StoppingDistance(), 2.5f);
  StartGameplay();
  PutHero({0, 0, 5});  // into the zone: 7 units from the enemy
  ASSERT_TRUE(enemy.HasTarget());
  ASSERT_TRUE(StepUntil([&] { return Attacking(enemy); }, 300));
  const float d = DistanceToHero(enemy);
  EXPECT_LE(d, 4.0f);
  EXPECT_GT(d, 3.0f) << "it attacks as it crosses the threshold, well before the agent would halt";
  Step(30);
  // The bound sits just under the agent's 2.5, leaving 0.1 for overshoot, so the enemy may drift
  // closer while attacking but not run into the hero.
  EXPECT_GT(DistanceToHero(enemy), 2.4f);
}

TEST_F(Enemies, PunchHitFramesDamageTheHeroInReachAndAHeroWhoWalksAwayIsChasedAgain) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  StartGameplay();
  PutHero({0, 0, 5});
  ASSERT_TRUE(StepUntil([&] { return Attacking(enemy); }, 300));
  const int health = Hero().DamageReciever()->Health();
  Step(70);  // over a second of punching: the clip's hit frame at 0.45 of each 1 s pass
  EXPECT_LT(Hero().DamageReciever()->Health(), health);
  // Hits vary from 18 to 22, so a loss of at least 18 means a full hit landed.
  EXPECT_GE(health - Hero().DamageReciever()->Health(), 18);

  // The enemy came straight down the line x = 0, so this spot is at least 5 units from it, beyond
  // the threshold of 4, and one step must be enough to resume the chase.
  PutHero({5, 0, 12});
  Step();
  EXPECT_TRUE(enemy.EnemyMover()->IsRunning());
  EXPECT_FALSE(Attacking(enemy)) << "the attack is stopped before it runs";
  EXPECT_TRUE(Running(enemy));
}

TEST_F(Enemies, AHitFrameWithTheHeroOutOfReachLandsNothing) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  StartGameplay();
  PutHero({0, 0, 5});
  ASSERT_TRUE(StepUntil([&] { return Attacking(enemy); }, 300));
  // Emitting by hand fires the hit event at a chosen distance without waiting for the clip to
  // reach its hit frame.
  auto* emitter = enemy.AnimationsController()->GetAnimator()->GetComponent<game::AnimationEventEmmiter>();
  const int health = Hero().DamageReciever()->Health();
  // Reach is the arrival threshold (4) plus the template's margin (1).
  struct Case { float distance; bool lands; };
  for (Case c : {Case{4.5f, true}, Case{5.5f, false}, Case{8.0f, false}}) {
    const int before = Hero().DamageReciever()->Health();
    const sb::Vec3 away = glm::normalize(Hero().GetTransform().Position() - enemy.GetTransform().Position());
    // The hero is moved along the line between the two, and no frame is stepped before the event,
    // so the enemy cannot close the gap. With a reach of 4 + 1 = 5, 4.5 lands while 5.5 and 8
    // miss.
    Hero().GetTransform().SetPosition(enemy.GetTransform().Position() + away * c.distance);
    emitter->Emmit();
    EXPECT_EQ(Hero().DamageReciever()->Health() < before, c.lands) << c.distance << " units away";
  }
  EXPECT_LT(Hero().DamageReciever()->Health(), health);
}

TEST_F(Enemies, AnEnemyShovedAwayAfterArrivingWalksBackAndPunchesAgainWhileTheHeroStandsStill) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  StartGameplay();
  PutHero({0, 0, 5});
  ASSERT_TRUE(StepUntil([&] { return enemy.EnemyMover()->IsDestinated(); }, 300));
  const sb::Vec3 hero = Hero().GetTransform().Position();
  const sb::Vec3 back = glm::normalize(enemy.GetTransform().Position() - hero);
  // Arrival happens a little under 4 units out, so a shove of 3 directly away from the hero leaves
  // more than 6 between them.
  enemy.GetTransform().SetPosition(enemy.GetTransform().Position() + back * 3.0f);
  ASSERT_GT(DistanceToHero(enemy), 6.0f);
  Step();
  EXPECT_TRUE(enemy.EnemyMover()->IsRunning()) << "it sets off again, though the hero has not moved";
  EXPECT_FALSE(Attacking(enemy));
  ASSERT_TRUE(StepUntil([&] { return Attacking(enemy); }, 300));
  EXPECT_LE(DistanceToHero(enemy), 4.0f);
  const int health = Hero().DamageReciever()->Health();
  Step(70);
  EXPECT_LT(Hero().DamageReciever()->Health(), health) << "and its punches land again";
  // An exact comparison: the hero never moved, so the renewed run was caused by the distance alone
  // and not by a changed target position.
  EXPECT_EQ(Hero().GetTransform().Position(), hero);
}

TEST_F(Enemies, FreezeWhenTheHeroDiesWhileSleepersSleepOn) {
  LevelSpec spec;
  // Two platforms give one enemy that is woken and one that is not. The hero enters only the first
  // zone, so the second enemy has no target when the hero dies.
  spec.platforms = {PlatformSpec{{EnemySpec{{0, 0, 12}}}}, PlatformSpec{{EnemySpec{{0, 0, 10}}}}};
  spec.heroStart = {0, 0, 2};
  Build(spec);
  StartGameplay();
  PutHero({0, 0, 5});
  game::EnemyController& awake = Enemy(0, 0);
  game::EnemyController& asleep = Enemy(1, 0);
  Step(10);
  ASSERT_TRUE(awake.EnemyMover()->IsRunning());
  int playerDied = 0;
  Hub().PlayerDied.Add(nullptr, [&] { ++playerDied; });
  killer->damage = 10000;
  Hero().DamageReciever()->TakeDamage(killer);
  EXPECT_EQ(playerDied, 1);
  // Checked before any step: the death itself has to disable the mover and clear both animation
  // flags.
  EXPECT_FALSE(awake.EnemyMover()->Enabled());
  EXPECT_FALSE(Running(awake));
  EXPECT_FALSE(Attacking(awake));
  EXPECT_TRUE(asleep.EnemyMover()->Enabled());
  const sb::Vec3 at = awake.GetTransform().Position();
  Step(30);
  // Half a second or so later the enemy may not have slid on, which would happen if the agent kept
  // its last path after the mover was disabled.
  EXPECT_LT(glm::length(awake.GetTransform().Position() - at), 1e-3f);
}

TEST_F(Enemies, PlayerFinishedStopsEveryMover) {
  Build(OneEnemyFarAway());
  StartGameplay();
  PutHero({0, 0, 5});
  Hub().PlayerFinishedRaise();
  EXPECT_FALSE(Enemy(0, 0).EnemyMover()->Enabled());
}

TEST_F(Enemies, AHeroStandingStillWithinTheThresholdNeverCausesARePlan) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  StartGameplay();
  PutHero({0, 0, 5});
  ASSERT_TRUE(StepUntil([&] { return enemy.EnemyMover()->IsDestinated(); }, 300));
  int starts = 0;
  // Subscribed after arrival so that the run that brought the enemy here is not counted.
  enemy.EnemyMover()->MoveStarted.Add(nullptr, [&] { ++starts; });
  // A sideways step hardly changes the distance: from 3.9 units away, 0.5 to the side makes about
  // 3.93, still under 4.
  PutHero(Hero().GetTransform().Position() + sb::Vec3(0.5f, 0, 0));  // a step, still within reach
  Step(30);
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(enemy.EnemyMover()->IsDestinated());
}

// MoveStopped is raised even for a mover that was not moving, so listeners can depend on it
// whenever the mover is switched off. Re-enabling checks the distance at once, which is why the
// attack flag returns without a step.
TEST_F(Enemies, DisablingTheMoverAlwaysRaisesMoveStoppedAndReEnablingNextToTheHeroAttacksAtOnce) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  enemy.EnemyMover()->MoveStopped.Add(nullptr, [this] { ++stops; });
  enemy.EnemyMover()->SetEnabled(false);  // it stood asleep
  EXPECT_EQ(stops, 1);
  enemy.EnemyMover()->SetEnabled(true);
  StartGameplay();
  PutHero({0, 0, 5});
  ASSERT_TRUE(StepUntil([&] { return Attacking(enemy); }, 300));
  enemy.EnemyMover()->SetEnabled(false);  // a stun
  EXPECT_FALSE(Attacking(enemy));
  enemy.EnemyMover()->SetEnabled(true);
  EXPECT_TRUE(Attacking(enemy));
}

TEST_F(Enemies, ReplaceAttackerThrowsTheOldWeaponFirst) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  std::vector<std::string> log;
  auto* gun = enemy.GetGameObject().AddComponent<TestGunAttacker>();
  // The reference turns false once the component is destroyed, so it can be tested after the step,
  // where the raw pointer would dangle.
  sb::Ref<TestGunAttacker> thrown(gun);
  gun->log = &log;
  enemy.ReplaceAttacker(gun);
  auto* next = enemy.GetGameObject().AddComponent<TestGunAttacker>();
  enemy.ReplaceAttacker(next);
  // Exactly one entry: the outgoing attacker is told to throw its weapon and receives no separate
  // stop call.
  EXPECT_EQ(log, (std::vector<std::string>{"throw"}));
  EXPECT_EQ(enemy.EnemyAttacker(), next);
  Step();
  EXPECT_FALSE(thrown);
}

TEST_F(Enemies, DisarmedGunEnemyPunchesWithItsCharacterDamageFromNearer) {
  Build(OneEnemyFarAway());
  game::EnemyController& enemy = Enemy(0, 0);
  std::vector<std::string> log;
  auto* gun = enemy.GetGameObject().AddComponent<TestGunAttacker>();
  gun->log = &log;
  enemy.ReplaceAttacker(gun);
  auto* disarmer = enemy.GetGameObject().AddComponent<game::Disarmer>();
  sb::Ref<game::Disarmer> disarmerRef(disarmer);
  disarmer->Disarm();
  EXPECT_EQ(log, (std::vector<std::string>{"throw"}));
  // Disarming also changes the arrival distance, to 4.5 from the 4 the enemy was built with.
  EXPECT_FLOAT_EQ(enemy.EnemyMover()->StoppingDistance(), 4.5f);
  auto* punch = dynamic_cast<game::PunchEnemyAttacker*>(enemy.EnemyAttacker());
  ASSERT_NE(punch, nullptr);
  Step();
  EXPECT_FALSE(disarmerRef) << "disarmed at most once";

  // The new attacker takes the scene's hero at once. Two hit frames, two
  // hits of 18 to 22 from the CharacterAttacker's 20.
  PutHero(enemy.GetTransform().Position() + sb::Vec3(0, 0, -3));
  // Read after the hero has been placed 3 units away, inside the new threshold, so the loss
  // measured below comes from the two emitted hits.
  const int health = Hero().DamageReciever()->Health();
  auto* emitter = enemy.AnimationsController()->GetAnimator()->GetComponent<game::AnimationEventEmmiter>();
  emitter->Emmit();
  emitter->Emmit();
  const int lost = health - Hero().DamageReciever()->Health();
  EXPECT_GE(lost, 36);
  EXPECT_LE(lost, 44);
}

}  // namespace
