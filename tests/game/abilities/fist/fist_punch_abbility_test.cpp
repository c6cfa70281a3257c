/*
 * Drives the hero's fist ability through simulated fights and checks who is hit, shoved, stunned
 * or killed, and when an attack ends. A typical test arms a level with targets, starts a punch and
 * steps frames until the clip's hands land, using the landing counters to know how many hits to
 * expect. Time passes only when a test steps, so checks that follow a call with no step between
 * show that the call itself did the work. Pinned probes stay within reach for repeated hits, while
 * unpinned targets show how far a shove carries them.
 */
#include <gtest/gtest.h>

#include "abilities/fist/fist_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/abilities/fist/fist_animations_event_emmiter.h"
#include "game/abilities/fist/fist_punch_effect_player.h"
#include "game/abilities/fist/fist_punch_position.h"
#include "game/abilities/fist/stun.h"
#include "game/combat/damage_reciever.h"
#include "game/combat/sphere_overlap_target_finder.h"
#include "game/combat/item_abbility_target.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/player/player_controller.h"
#include "game/player/ragdoll_controller.h"

namespace fist_test {
namespace {

using fight_test::Probe;
using fight_test::ProbeTarget;

// Waits are counted in landings rather than frames, so the tests don't depend on when in the clip
// a hand lands.
struct Fist : FistLevel {
  int Landings() const { return leftLandings + rightLandings; }
  // Steps until `n` more hands have landed; false if they never do.
  bool StepLandings(int n) {
    // Counts from the present total, so calls can follow one another: after 2 landings,
    // StepLandings(2) waits for the fourth. The limit of 600 frames is 10 s, after which StepUntil
    // gives a negative result.
    const int until = Landings() + n;
    return StepUntil([&] { return Landings() >= until; }, 600) >= 0;
  }
};

TEST_F(Fist, EachLandingHitsEveryLivingTargetInReachOnceAndANewcomerFromTheNextLanding) {
  // The fist deals 14 a hand; the probes would need 8 hands to die.
  Arm(Probe("Front", {0, 0, 1.8f}) + "," + Probe("Side", {-1.8f, 0, 0.5f}) + "," + Probe("Dead", {1.5f, 0, 1}) +
      "," + Probe("Far", {0, 0, 6}));
  for (const char* name : {"Front", "Side", "Dead", "Far"}) Pin(name);
  // Only the flag is set, so the probe stays in the scene within reach and the attack itself has
  // to pass it over.
  Get("Dead").dead = true;
  fist->Attack();
  EXPECT_TRUE(PunchFlag());
  EXPECT_TRUE(fist->IsAttacking());
  ASSERT_TRUE(StepLandings(1));
  EXPECT_EQ(leftLandings, 1) << "the clip lands the left hand first";
  EXPECT_EQ(Get("Front").attacks, 1);
  EXPECT_EQ(Get("Side").attacks, 1);
  EXPECT_EQ(Get("Dead").attacks, 0) << "a dead target is skipped";
  EXPECT_EQ(Get("Far").attacks, 0) << "out of reach";
  EXPECT_EQ(Get("Front").Health(), 100 - 14);

  // This puts it sqrt(1 + 2.25) = 1.8 units from the origin, as far as Front, which the first
  // landing reached.
  Get<fight_test::Pinned>("Far").Move({1, 0, 1.5f});
  ASSERT_TRUE(StepLandings(1));
  EXPECT_EQ(rightLandings, 1) << "then the right one";
  EXPECT_EQ(Get("Front").attacks, 2);
  EXPECT_EQ(Get("Far").attacks, 1) << "stepped into reach before this landing";
  // One more of each hand: Front goes from 2 hits to 4, which costs it 56 of its 100 health, so it
  // is still a living target.
  ASSERT_TRUE(StepLandings(2));
  EXPECT_EQ(Get("Front").attacks, 4);
  EXPECT_EQ(Get("Side").attacks, 4);
  EXPECT_EQ(Get("Dead").attacks, 0);
}

// The target is left unpinned here because the distance it travels is what is measured.
TEST_F(Fist, TheFingerOnTheScreenShovesWithTheMovingPushLiftedWithTheStandingOne) {
  struct Case {
    bool fingerDown;
    float shove;  // the template's push powers
  };
  for (const Case c : {Case{true, 1.6f}, Case{false, 0.6f}}) {
    SCOPED_TRACE(c.fingerDown ? "finger down" : "finger up");
    Arm(Probe("Target", {0, 0, 1.8f}));
    // The pointer goes down before the step so that the hero is already moving when the attack
    // starts.
    if (c.fingerDown) world.GetInput().InjectPointerDown({270, 700});
    Step();
    ASSERT_EQ(Hero().IsMoving(), c.fingerDown);
    // Read after the step, since the direction check needs the hero's place at the time of the
    // punch.
    const sb::Vec3 hero = Object("Hero").GetTransform().Position();
    fist->Attack();
    ASSERT_TRUE(StepLandings(1));
    // 15 frames are 0.25 s, so the shove is over and its full length can be measured.
    Step(15);  // the shove takes 0.15 s at most
    const sb::Vec3 moved = Object("Target").GetTransform().Position() - sb::Vec3(0, 0, 1.8f);
    EXPECT_NEAR(glm::length(moved), c.shove, 0.02f);
    EXPECT_GT(glm::dot(moved, sb::Vec3(0, 0, 1.8f) - hero), 0) << "away from the hero";
    if (c.fingerDown) world.GetInput().InjectPointerUp();
  }
}

TEST_F(Fist, ThePunchFlagGoesOffAtTheFirstTestThatFindsNoLivingTargetAndTheNextPokeAttacksAgain) {
  Arm(Probe("Target", {0, 0, 1.8f}));
  Pin("Target");
  fist->Attack();
  ASSERT_TRUE(StepLandings(1));
  Step(20);
  EXPECT_TRUE(PunchFlag()) << "on while a target lives";
  Get("Target").dead = true;
  // A single frame is enough: the attack looks for living targets between landings too, not just
  // when a hand lands.
  Step();
  EXPECT_FALSE(PunchFlag());
  EXPECT_FALSE(fist->IsAttacking());
  const int hits = Get("Target").attacks;
  Step(60);
  EXPECT_EQ(Get("Target").attacks, hits) << "no landing hits after the attack";

  // Only dead targets in reach: the flag goes on and off within the poke,
  // and the ability is free for the next one.
  fist->Attack();
  // No frame has run since Attack(), so the search for a living target happens inside the call.
  EXPECT_FALSE(PunchFlag());
  EXPECT_FALSE(fist->IsAttacking());
  Get("Target").dead = false;
  fist->Attack();
  EXPECT_TRUE(fist->IsAttacking());
}

// The two hides differ only in whether an attack is under way: the idle one leaves the next
// Attack() working, the one in mid-attack makes later calls do nothing.
TEST_F(Fist, AHideDuringAnAttackEndsItForGoodAHideWhileIdleChangesNothing) {
  Arm(Probe("Target", {0, 0, 1.8f}));
  Pin("Target");
  fist->Hide();
  fist->Attack();
  EXPECT_TRUE(fist->IsAttacking()) << "hidden while idle: it still attacks";
  ASSERT_TRUE(StepLandings(1));
  fist->Hide();
  EXPECT_FALSE(PunchFlag());
  EXPECT_FALSE(fist->IsAttacking());
  EXPECT_TRUE(fist->IsHidden());
  const int hits = Get("Target").attacks;
  fist->Attack();
  // 1.5 s, time enough for a punch that had wrongly started to land and raise the hit count.
  Step(90);
  EXPECT_FALSE(PunchFlag());
  EXPECT_EQ(Get("Target").attacks, hits) << "a hero who died mid-punch punches no more";
}

TEST_F(Fist, WithEveryPooledEffectPlayingALandingShowsNoneButStillHits) {
  Arm(Probe("Target", {0, 0, 1.8f}));
  Pin("Target");
  game::FistPunchEffectPlayer& pool = *fist->PunchEffectPlayer();
  const size_t size = pool.Particles().size();
  ASSERT_GE(size, 2u);
  // Playing them all by hand uses up the pool; the spot is away from the target, and no landing is
  // involved yet.
  for (size_t i = 0; i < size; ++i) EXPECT_TRUE(pool.Play({5, 1, 5}));
  EXPECT_FALSE(pool.Play({5, 1, 5})) << "the pool never grows";
  for (const auto& effect : pool.Particles()) {
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->GetTransform().Parent(), nullptr) << "out in the world";
    EXPECT_NEAR(glm::length(effect->GetTransform().Position() - sb::Vec3(5, 1, 5)), 0, 1e-4f);
  }
  // The hand events are called directly instead of waiting for the clip, so no frame passes and
  // the pool is still fully busy when the hit is checked.
  Hands().OnLeftHandPunched();
  EXPECT_EQ(Get("Target").attacks, 0) << "no attack under way";
  fist->Attack();
  Hands().OnRightHandPunched();
  EXPECT_EQ(Get("Target").attacks, 1);

  // Once finished, every effect is back under the player, ready again.
  ASSERT_GE(StepUntil([&] {
              // Holds only when no effect is playing. StepUntil gives a negative number if that
              // never comes, hence the comparison with 0.
              for (const auto& e : pool.Particles())
                if (e->IsPlaying()) return false;
              return true;
            }),
            0);
  Step();
  for (const auto& effect : pool.Particles()) EXPECT_EQ(effect->GetTransform().Parent(), &pool.GetTransform());
  const sb::Vec3 hand = Object("Hero").GetComponentInChildren<game::FistPunchPosition>()->LeftHand()->Position();
  EXPECT_TRUE(pool.Play(hand));
}

// With 200 health the puncher outlives both landings (200 - 28 = 172), so the stun can run to its
// end.
TEST_F(Fist, ASurvivingEnemyIsStunnedOnceAndASecondLandingHitsAndShovesWithoutRenewingIt) {
  Arm(Puncher("Puncher", {0, 0, 1.8f}, 200));
  game::EnemyController& enemy = Enemy("Puncher");
  enemy.OnPlayerDetected(&Hero());
  fist->Attack();
  ASSERT_TRUE(StepLandings(1));
  // The stun's length is measured from here. Had the second landing renewed it, the flag would go
  // off later than 1.5 s after this moment.
  const double hit = Now();
  game::Stun* stun = Object("Puncher").GetComponent<game::Stun>();
  ASSERT_TRUE(stun);
  EXPECT_FLOAT_EQ(stun->Duration(), 1.5f);
  EXPECT_TRUE(StunFlag(enemy));
  EXPECT_FALSE(enemy.EnemyMover()->Enabled());
  const sb::Vec3 before = Object("Puncher").GetTransform().Position();
  ASSERT_TRUE(StepLandings(1));
  EXPECT_EQ(enemy.DamageReciever()->Health(), 200 - 28);
  Step(10);
  EXPECT_GT(glm::length(Object("Puncher").GetTransform().Position() - before), 0.5f) << "shoved again";
  EXPECT_EQ(Object("Puncher").GetComponent<game::Stun>(), stun) << "the same stun runs on";
  ASSERT_GE(StepUntil([&] { return !StunFlag(enemy); }, 200), 0);
  // The flag is only looked at once a frame, so the end may be seen up to one frame late.
  EXPECT_NEAR(Now() - hit, 1.5, kFrame + 1e-6) << "counted from the first hit";
}

// Both targets have 14 health, exactly one hand's damage, so the first landing kills them.
TEST_F(Fist, AKillSendsAnEnemyFlyingAwayAsARagdollAndLeavesACrateLyingDead) {
  Arm(Puncher("Puncher", {0, 0, 1.8f}, 14) + "," +
      R"({"prefab": "prefabs/items/crate.json", "name": "Crate", "transform": {"position": [-1.6, 0.5, 0.6]},
          "overrides": [{"component": "ItemAbbilityTarget", "fields": {"health": 14, "damageChangePercent": 0}}]})");
  // Fetched before the kill, because the ragdoll then leaves the puncher's hierarchy and could no
  // longer be found from there.
  game::RagdollController* ragdoll = Object("Puncher").GetComponentInChildren<game::RagdollController>(true);
  ASSERT_TRUE(ragdoll);
  fist->Attack();
  ASSERT_TRUE(StepLandings(1));
  EXPECT_FALSE(Object("Puncher").ActiveInHierarchy());
  EXPECT_TRUE(ragdoll->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(ragdoll->GetTransform().Parent(), nullptr);
  EXPECT_EQ(Object("Puncher").GetComponent<game::Stun>(), nullptr) << "a kill stuns nothing";
  Step(5);
  const sb::Vec3 v = ragdoll->Hips()->Velocity();
  // The vertical part is dropped, so falling or being tossed upwards doesn't count as flying away.
  EXPECT_GT(glm::dot(sb::Vec3(v.x, 0, v.z), sb::Vec3(0, 0, 1)), 3) << "flying away from the hero";

  auto& crate = Get<game::ItemAbbilityTarget>("Crate");
  EXPECT_TRUE(crate.IsDead());
  EXPECT_TRUE(crate.GetGameObject().ActiveInHierarchy()) << "not dissolved";
  EXPECT_FALSE(crate.Collider()->IsTrigger()) << "solid, so it lies on the floor";
  Step(60);
  // After a second a crate without a solid collider would have dropped through the floor; it
  // started at a height of 0.5.
  EXPECT_GT(crate.GetTransform().Position().y, 0.3f);
  EXPECT_FALSE(PunchFlag()) << "nothing living is left in reach";
}

TEST_F(Fist, APuncherSwingsAtAHeroWhoNeverMovesOnlyFromWithinTheFistsReachAndIsPunchedBack) {
  // The levels' puncher walks up to a hero who stands where he is, his
  // attack loop running as in a level. Whichever side it comes from, it
  // swings at him only from where the fist reaches it (the fist's sphere
  // and the puncher's own girth), and the fist keeps landing on it.
  struct Case {
    const char* side;
    sb::Vec3 start;
  };
  for (const Case c : {Case{"ahead", {0, 0, 8}}, Case{"on his left", {-8, 0, 1}}, Case{"behind", {1, 0, -8}}}) {
    SCOPED_TRACE(c.side);
    Arm(Puncher("Puncher", c.start, 1000));
    // Distances below run from origin to origin, so the puncher's girth of 0.45 is added to the
    // sphere's radius.
    const float reach = fist->GetComponent<game::SphereOverlapTargetFinder>()->Radius() + 0.45f;
    game::EnemyController& puncher = Enemy("Puncher");
    const sb::Vec3 stand = Object("Hero").GetTransform().Position();
    puncher.OnPlayerDetected(&Hero());
    // The test never calls Attack() itself: from here the hero punches on his own whenever the
    // puncher comes into reach.
    Hero().EnableAttack();
    // Stays 0 if the puncher never swings, which would pass the reach check unnoticed; the swing
    // frames are counted to rule that out.
    float farthestSwing = 0;
    int swingFrames = 0, lastHealth = 1000, fistHits = 0;
    for (int frame = 0; frame < 60 * 10; ++frame) {
      Step();
      if (AttackFlag(puncher)) {
        ++swingFrames;
        farthestSwing = std::max(farthestSwing, glm::distance(puncher.GetTransform().Position(), stand));
      }
      const int health = puncher.DamageReciever()->Health();
      // Counts frames in which health fell. At 14 a hand, 1000 health lasts 72 hands, so the
      // puncher doesn't die early and cut the count short.
      if (health < lastHealth) ++fistHits;
      lastHealth = health;
    }
    EXPECT_GT(swingFrames, 0) << "the puncher never swung";
    EXPECT_LE(farthestSwing, reach) << "swung from beyond the fist's reach";
    EXPECT_GE(fistHits, 5) << "the fist stopped landing: it never comes back into reach";
    EXPECT_LT(glm::distance(Object("Hero").GetTransform().Position(), stand), 0.05f) << "the hero stood still";
  }
}

}  // namespace
}  // namespace fist_test
