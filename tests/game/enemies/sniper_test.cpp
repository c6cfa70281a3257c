/*
 * Follows the sniper's attack through its line of sight, its turning and its shot. The attack
 * starts a delay before the sight appears, and clip events then move it through aiming, preparing
 * and shooting; some tests switch the animator off and call those event methods themselves to
 * control the order. Preparing freezes the facing, the shot leaves along the muzzle and hides the
 * sight, and turning then resumes. Other tests cover the angle limit on firing, the damage dealt
 * and the loss of the rifle.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/line_renderer.h"
#include "engine/physics/box_collider.h"
#include "game/combat/character_attacker.h"
#include "game/enemies/ammo.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/enemies/sniper_enemy_attacker.h"
#include "game/player/player_controller.h"
#include "game/world/level_fixture.h"

namespace {

using world_test::EnemySpec;
using world_test::LevelSpec;
using world_test::PlatformSpec;
using world_test::WorldLevel;

struct Snipers : WorldLevel {
  game::EnemyController* sniper = nullptr;

  // The sniper faces negative z, so a hero with a smaller z is in front of it and one with a
  // larger z behind. Initialising the attacker gives it a target without starting an attack.
  void BuildAt(sb::Vec3 local, sb::Vec3 hero) {
    LevelSpec spec;
    spec.enemyPrefab = "prefabs/sniper.json";
    spec.platforms = {PlatformSpec{{EnemySpec{local, 0}}}};
    spec.heroStart = hero;
    spec.heroHealth = 1000;
    Build(spec);
    sniper = &Enemy(0, 0);
    sniper->GetTransform().SetForward({0, 0, -1});
    // Awake but standing: the tests start the attack themselves.
    sniper->EnemyAttacker()->Init(&Hero());
    Step();
  }
  game::SniperEnemyAttacker& Attacker() { return *sniper->GetComponent<game::SniperEnemyAttacker>(); }
  sb::LineRenderer& Line() { return *Attacker().Line(); }
  // Reads the animator's second parameter, so it relies on the parameter order of the sniper's
  // controller.
  bool Firing() {
    sb::Animator* a = sniper->AnimationsController()->GetAnimator();
    return a->GetBool(a->GetParameter(1).nameHash);
  }
  int Flying() {
    int n = 0;
    for (game::Ammo* a : world.ActiveScene().FindObjectsOfType<game::Ammo>())
      if (a->IsFlying()) ++n;
    return n;
  }
  // Compares the gradients at their start, middle and end; a difference confined to the stretches
  // between would go unnoticed.
  static bool SameColors(const sb::Gradient& a, const sb::Gradient& b) {
    for (float t : {0.0f, 0.5f, 1.0f})
      if (glm::length(a.Evaluate(t).ToVec4() - b.Evaluate(t).ToVec4()) > 1e-5f) return false;
    return true;
  }
};

TEST_F(Snipers, TheSightIsNeverLongerThanTheArrivalThresholdAndStopsAtTheHero) {
  BuildAt({0, 0, 12}, {0, 0, 2});  // the hero far beyond reach, straight ahead
  ASSERT_FLOAT_EQ(sniper->EnemyMover()->StoppingDistance(), 4);
  Attacker().Attack();
  // Forty frames lie beyond the half-second delay, so the line is already on and its two end
  // points are current.
  Step(40);
  ASSERT_TRUE(Line().Enabled()) << "shown " << 0.5 << " s after the attack started";
  // The hero is 10 units away but the stopping distance is 4, so the line is cut at 4.
  EXPECT_NEAR(glm::distance(Line().GetPosition(0), Line().GetPosition(1)), 4, 1e-3f);

  // Stopping and restarting runs the delay again, which is why another 40 frames follow.
  Attacker().StopAttack();
  PutHero({0, 0, 10});  // within reach now: the sight ends on him
  Attacker().Attack();
  Step(40);
  const float length = glm::distance(Line().GetPosition(0), Line().GetPosition(1));
  EXPECT_LT(length, 3);
  sb::Vec3 fromAxis = Line().GetPosition(1) - Hero().GetTransform().Position();
  fromAxis.y = 0;
  // The hero now stands 2 units away. Measured on the ground, the line ends 0.4 from his centre,
  // which puts it on the surface of his collider and not at his origin.
  EXPECT_NEAR(glm::length(fromAxis), 0.4f, 0.02f) << "on his capsule";
}

TEST_F(Snipers, TheSightShowsAfterItsDelayAndTakesTheColoursOfAimPrepareAndShot) {
  BuildAt({0, 0, 12}, {0, 0, 9});
  // No clip events: the delay alone shows the sight (an aim event shows it at once).
  sniper->AnimationsController()->GetAnimator()->SetEnabled(false);
  Attacker().Attack();
  EXPECT_FALSE(Line().Enabled());
  // The checks sit on both sides of the delay: at 20 frames the sight is still hidden, at 35 it is
  // on.
  Step(20);
  EXPECT_FALSE(Line().Enabled()) << "hidden for the first half second";
  Step(15);
  EXPECT_TRUE(Line().Enabled());

  Attacker().OnAimed();
  EXPECT_TRUE(SameColors(Line().ColorGradient(), Attacker().AimColor()));
  Attacker().OnPrepearedForShoot();
  EXPECT_TRUE(SameColors(Line().ColorGradient(), Attacker().PrepareForShootColor()));
  // The shot switches the line off yet still sets its gradient, so the colour can be compared
  // while nothing is drawn.
  Attacker().OnShot();
  EXPECT_TRUE(SameColors(Line().ColorGradient(), Attacker().ShotColor()));
  EXPECT_FALSE(Line().Enabled());
}

TEST_F(Snipers, AHiddenSightIsPlacedAgainAsItComesOn) {
  BuildAt({0, 0, 12}, {0, 0, 9});
  sniper->AnimationsController()->GetAnimator()->SetEnabled(false);  // the test gives the events
  Attacker().Attack();
  Step(40);
  ASSERT_TRUE(Line().Enabled());
  Attacker().OnShot();
  ASSERT_FALSE(Line().Enabled());
  // A crate comes down right in front of the muzzle while the sight is off.
  const sb::Transform& muzzle = Line().GetTransform();
  sb::GameObject& crate = world.ActiveScene().CreateObject("Crate");
  // The crate is 0.4 wide and centred 0.6 ahead of the muzzle, so its near face is closer than 0.6
  // and must shorten the sight.
  crate.GetTransform().SetPosition(muzzle.Position() + muzzle.Forward() * 0.6f);
  crate.AddComponent<sb::BoxCollider>()->SetSize(sb::Vec3(0.4f));
  Step(2);
  // No frame runs between this event and the measurement, so a line that kept its old end point
  // until the next update would fail.
  Attacker().OnAimed();
  ASSERT_TRUE(Line().Enabled());
  EXPECT_LT(glm::distance(Line().GetPosition(0), Line().GetPosition(1)), 0.6f)
      << "on the crate, before any frame has passed";
}

TEST_F(Snipers, BetweenPrepareAndShotItHoldsStillAndTheBulletLeavesAlongTheSightAsItWas) {
  BuildAt({0, 0, 12}, {0, 0, 9});
  Attacker().Attack();
  Step(30);
  Attacker().OnPrepearedForShoot();
  EXPECT_FALSE(Attacker().IsTurning());
  // The facing is recorded after preparing, when turning is already off, and before the hero
  // moves; without the freeze the 20 frames would swing the sniper after him.
  const sb::Vec3 facing = sniper->GetTransform().Forward();
  PutHero({2.5f, 0, 9});  // steps aside
  Step(20);
  EXPECT_NEAR(glm::length(sniper->GetTransform().Forward() - facing), 0, 1e-5f) << "no turning after prepare";
  const sb::Transform& muzzle = Line().GetTransform();
  // The direction is read immediately before the shot, since the animated muzzle may move from
  // frame to frame even while the body stands still.
  const sb::Vec3 sight = muzzle.Forward();
  Attacker().OnShot();
  game::Ammo* bullet = nullptr;
  for (game::Ammo* a : world.ActiveScene().FindObjectsOfType<game::Ammo>())
    if (a->IsFlying()) bullet = a;
  ASSERT_NE(bullet, nullptr);
  EXPECT_NEAR(glm::length(bullet->GetTransform().Forward() - sight), 0, 1e-5f);
  const int health = Hero().DamageReciever()->Health();
  Step(30);
  EXPECT_EQ(Hero().DamageReciever()->Health(), health) << "he stepped out of its line";
  // By now 30 frames have passed since the shot, enough for the attacker to leave its frozen
  // state.
  EXPECT_TRUE(Attacker().IsTurning()) << "turning resumes after the shot";
}

TEST_F(Snipers, AHeroBeyondTheAllowedAngleIsNotFiredAtUntilTheSniperHasTurned) {
  // The sniper at z = 8 looks toward negative z while the hero is at 11, so it starts about 180
  // degrees off.
  BuildAt({0, 0, 8}, {0, 0, 11});  // right behind it
  Attacker().Attack();
  EXPECT_FALSE(Firing()) << "the firing animation goes off at once";
  EXPECT_FALSE(Attacker().IsShooting());
  int framesToAim = 0;
  // The frame limit ends the loop if the sniper never turns; until the angle falls to 10 degrees,
  // neither the animation nor a bullet may start.
  while (Attacker().LookAngle() > 10 && framesToAim < 300) {
    EXPECT_FALSE(Firing());
    EXPECT_EQ(Flying(), 0);
    Step();
    ++framesToAim;
  }
  EXPECT_GT(framesToAim, 3) << "it had to turn first";
  // Two more frames let the attacker notice the angle and restart the firing animation.
  Step(2);
  EXPECT_TRUE(Firing()) << "within the angle the firing animation starts again";
  EXPECT_TRUE(Attacker().IsShooting());
}

TEST_F(Snipers, StandingInItsSightTheHeroTakesTheShotThroughHisDamageModel) {
  BuildAt({0, 0, 12}, {0, 0, 9});
  Attacker().Attack();
  const int health = Hero().DamageReciever()->Health();
  ASSERT_TRUE(StepUntil([&] { return Hero().DamageReciever()->Health() < health; }, 240)) << "one pass of the clip";
  const int taken = health - Hero().DamageReciever()->Health();
  const int damage = sniper->GetComponent<game::CharacterAttacker>()->Damage();
  // The spread is a tenth of the damage, cut to a whole number: a damage of 25 would give 2 and
  // accept hits from 23 to 27.
  const int spread = static_cast<int>(0.1f * static_cast<float>(damage));
  EXPECT_GE(taken, damage - spread) << "the enemy's damage, rolled as any hit";
  EXPECT_LE(taken, damage + spread);
}

TEST_F(Snipers, ThrowingTheRifleHidesTheSightAndFreesTheRifle) {
  BuildAt({0, 0, 12}, {0, 0, 9});
  Attacker().Attack();
  Step(40);
  ASSERT_TRUE(Line().Enabled());
  Kill(sniper);
  EXPECT_FALSE(Line().Enabled());
  // The line sits on the muzzle, so its parent is the rifle, and the rifle must have no parent
  // left.
  EXPECT_EQ(Line().GetTransform().Parent()->Parent(), nullptr) << "the rifle, with its muzzle, is detached";
}

}  // namespace
