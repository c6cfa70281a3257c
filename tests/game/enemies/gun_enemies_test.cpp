/*
 * Exercises the gun-carrying enemies from the shot to the bullet's end, with the gunner built from
 * its real prefab. Most tests only give the attacker its target and call the shooting method
 * directly, so the gunner stays put and the bullet's path can be computed from the muzzle. Bullets
 * detach from the gunner's pool in flight and return to it after a hit or at the end of their
 * lifetime. The last tests run the full behaviour, from walking up to firing, and check that the
 * gun comes loose on death or disarming.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/character_attacker.h"
#include "game/enemies/ammo.h"
#include "game/enemies/ammo_pool.h"
#include "game/enemies/big_gun_enemy_attacker.h"
#include "game/enemies/disarmer.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/enemies/punch_enemy_attacker.h"
#include "game/enemies/super_big_gun_enemy_attacker.h"
#include "game/player/player_controller.h"
#include "game/world/level_fixture.h"

namespace {

using world_test::EnemySpec;
using world_test::LevelSpec;
using world_test::PlatformSpec;
using world_test::WorldLevel;

// Paths through the prefab's bone hierarchy, resolved from the enemy's root. The muzzle is a child
// of the gun, so a renamed bone has to be changed in both strings.
constexpr const char* kMuzzle = "Body/Model/Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Gun/Muzzle";
constexpr const char* kGun = "Body/Model/Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Gun";

// One content gunner on the first platform, facing the hero's side.
struct Gunners : WorldLevel {
  game::EnemyController* gunner = nullptr;

  // The gunner looks down negative z, so with the default places the hero stands 5 units straight
  // ahead. His 1000 health leaves room for many hits in one test.
  void BuildWith(const std::string& prefab, sb::Vec3 local = {0, 0, 10}, sb::Vec3 hero = {0, 0, 5}) {
    LevelSpec spec;
    spec.enemyPrefab = prefab;
    spec.platforms = {PlatformSpec{{EnemySpec{local, 0}}}};
    spec.heroStart = hero;
    spec.heroHealth = 1000;
    Build(spec);
    gunner = &Enemy(0, 0);
    gunner->GetTransform().SetForward({0, 0, -1});
  }
  game::BigGunEnemyAttacker& Gun() { return *gunner->GetComponent<game::BigGunEnemyAttacker>(); }
  game::AmmoPool& Pool() { return *gunner->GetComponentInChildren<game::AmmoPool>(); }
  sb::Transform& Muzzle() { return *gunner->GetTransform().Find(kMuzzle); }
  // Wakes the gunner without letting it walk: its attacker knows the hero.
  void Arm() { gunner->EnemyAttacker()->Init(&Hero()); }
  // Every bullet in the scene that is in flight.
  std::vector<game::Ammo*> Flying() {
    std::vector<game::Ammo*> out;
    for (game::Ammo* a : world.ActiveScene().FindObjectsOfType<game::Ammo>())
      if (a->IsFlying()) out.push_back(a);
    return out;
  }
  // The firing flag is read as the animator's second parameter, so this depends on the order of
  // parameters in the controller.
  bool Firing() {
    sb::Animator* a = gunner->AnimationsController()->GetAnimator();
    return a->GetBool(a->GetParameter(1).nameHash);
  }
};

TEST_F(Gunners, ABulletIsAimedLevelAtWhereTheHeroStoodAndDoesNotFollowHim) {
  // The hero stands 2 units to the side, so a bullet that merely followed the gunner's facing
  // would miss the expected aim.
  BuildWith("prefabs/big_gunner.json", {0, 0, 10}, {2, 0, 6});
  Arm();
  const sb::Vec3 muzzle = Muzzle().Position();
  int fired = 0;
  Gun().Fired.Add(nullptr, [&] { ++fired; });
  Gun().Shoot();
  EXPECT_EQ(fired, 1);
  std::vector<game::Ammo*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  game::Ammo& bullet = *flying[0];
  EXPECT_EQ(bullet.GetTransform().Parent(), nullptr) << "detached from its pool while flying";
  EXPECT_EQ(bullet.Target(), Hero().DamageReciever());
  EXPECT_EQ(bullet.Damage(), gunner->GetComponent<game::CharacterAttacker>()->Damage());
  sb::Vec3 toHero = Hero().GetTransform().Position() - muzzle;
  // Dropping the height difference makes the expected direction horizontal, although the muzzle is
  // higher than the hero's origin.
  toHero.y = 0;
  const sb::Vec3 aim = glm::normalize(toHero);
  EXPECT_NEAR(glm::length(bullet.GetTransform().Forward() - aim), 0, 1e-4f);

  PutHero({-3, 0, 6});  // steps aside right after the shot
  Step(5);
  const sb::Vec3 p = bullet.GetTransform().Position();
  EXPECT_NEAR(p.y, muzzle.y, 1e-4f) << "level with the muzzle";
  const sb::Vec3 along = p - muzzle;
  // Subtracting the part of the path that lies along the aim leaves the sideways drift. A bullet
  // that steered after the hero, now at x = -3, would show up here.
  EXPECT_NEAR(glm::length(along - aim * glm::dot(along, aim)), 0, 1e-3f) << "on the line of the shot";
  EXPECT_GT(glm::dot(along, aim), 0.5f);
}

TEST_F(Gunners, AHitHurtsTheHeroThroughHisDamageModelAndTheBulletGoesBackToItsPool) {
  BuildWith("prefabs/big_gunner.json", {0, 0, 10}, {0, 0, 6});
  Arm();
  // The damage event names the bullet itself as the attacker, while the amount comes from the
  // gunner's attacker component.
  std::vector<const game::Attacker*> hitBy;
  std::vector<int> damage;
  Hero().DamageReciever()->Damaged.Add(nullptr, [&](const game::DamageInfo& info) {
    hitBy.push_back(info.GetAttacker());
    damage.push_back(info.Damage());
  });
  Gun().Shoot();
  game::Ammo* bullet = Flying().at(0);
  // The bullet pointer stays usable after the hit because a pool with room keeps the object,
  // inactive and parented under itself.
  ASSERT_TRUE(StepUntil([&] { return !bullet->IsFlying(); }, 120));
  ASSERT_EQ(hitBy.size(), 1u);
  EXPECT_EQ(hitBy[0], bullet);
  EXPECT_EQ(damage[0], gunner->GetComponent<game::CharacterAttacker>()->Damage()) << "below 10: no spread";
  EXPECT_FALSE(bullet->GetGameObject().ActiveSelf());
  EXPECT_EQ(bullet->GetTransform().Parent(), &Pool().GetTransform());
  EXPECT_EQ(Pool().Pool().Count(), 1);

  // The next shot reuses it.
  Gun().Shoot();
  // The same pointer coming out again, with the count falling from 1 to 0, shows that the returned
  // bullet was taken from the queue and not made anew.
  EXPECT_EQ(Flying().at(0), bullet);
  EXPECT_EQ(Pool().Pool().Count(), 0);
}

TEST_F(Gunners, AWallStopsABulletWithABurstAndNoDamage) {
  BuildWith("prefabs/big_gunner.json", {0, 0, 10}, {0, 0, 4});
  Arm();
  sb::GameObject& wall = world.ActiveScene().CreateObject("Wall");
  wall.SetLayer(sb::Layers::NameToLayer("Walls"));
  wall.GetTransform().SetPosition({0, 1, 7});
  // Centred at z = 7 with a depth of 0.3, the wall spans z 6.85 to 7.15, between the gunner at 10
  // and the hero at 4.
  wall.AddComponent<sb::BoxCollider>()->SetSize({6, 2, 0.3f});
  Step();
  const int health = Hero().DamageReciever()->Health();
  Gun().Shoot();
  game::Ammo* bullet = Flying().at(0);
  int collided = 0;
  bullet->Collided.Add(nullptr, [&] { ++collided; });
  ASSERT_TRUE(StepUntil([&] { return !bullet->IsFlying(); }, 120));
  EXPECT_EQ(collided, 1);
  EXPECT_GT(bullet->GetTransform().Position().z, 6.5f) << "spent at the wall, short of the hero";
  // The extra frames give late damage time to appear before the health is compared.
  Step(60);
  EXPECT_EQ(Hero().DamageReciever()->Health(), health);
  bool burst = false;
  // The burst has to be parentless, because the bullet's own object goes inactive when it is spent
  // and would hide a child effect.
  for (sb::ParticleSystem* ps : world.ActiveScene().FindObjectsOfType<sb::ParticleSystem>(true))
    if (ps->GetGameObject().Name() == "Burst" && ps->GetTransform().Parent() == nullptr &&
        glm::length(ps->GetTransform().Position() - bullet->GetTransform().Position()) < 1e-3f)
      burst = true;
  EXPECT_TRUE(burst) << "the burst was played where the bullet stopped";
}

TEST_F(Gunners, ABulletThatHitsNothingIsSpentAfterItsLifetimeWithoutABurst) {
  BuildWith("prefabs/big_gunner.json", {0, 0, 10}, {0, 0, 6});
  Arm();
  Gun().Shoot();
  game::Ammo* bullet = Flying().at(0);
  // The aim was fixed at the shot, so moving the hero now guarantees a miss.
  PutHero({5, 0, 2});  // out of the line at once
  int collided = 0;
  bullet->Collided.Add(nullptr, [&] { ++collided; });
  const int frames = static_cast<int>(bullet->MaxLifetime() / world_test::kFrame);
  // The two steps bracket the lifetime: five frames before its end the bullet still flies, five
  // frames after it is back in the pool.
  Step(frames - 5);
  EXPECT_TRUE(bullet->IsFlying());
  Step(10);
  EXPECT_FALSE(bullet->IsFlying());
  EXPECT_EQ(collided, 0);
  EXPECT_EQ(Pool().Pool().Count(), 1);
}

TEST_F(Gunners, TheSuperBigGunsFanSpreadsItsSideAngleToEachSideOfTheMuzzle) {
  BuildWith("prefabs/super_big_gunner.json");
  Arm();
  // This turns the gunner 45 degrees away from the hero, so a fan centred on him could not give
  // the angles expected below.
  gunner->GetTransform().SetForward({1, 0, -1});  // the fan follows the muzzle, not the hero
  Step();
  const sb::Vec3 muzzle = Muzzle().Forward();
  int fired = 0;
  // The super big gunner also answers to the plain big gun component type, and its single Fired
  // event covers the whole fan.
  Gun().Fired.Add(nullptr, [&] { ++fired; });
  gunner->GetComponent<game::SuperBigGunEnemyAttacker>()->Shoot();
  EXPECT_EQ(fired, 1) << "a fan is one shot";
  std::vector<game::Ammo*> flying = Flying();
  ASSERT_EQ(flying.size(), 3u);
  std::vector<float> angles;
  for (game::Ammo* a : flying) {
    const sb::Vec3 f = a->GetTransform().Forward();
    angles.push_back(sb::SignedAngle(muzzle, f, Muzzle().Up()));
    // From the muzzle, one frame of flight out (a launch steps at once).
    EXPECT_NEAR(glm::length(a->GetTransform().Position() - Muzzle().Position()), a->Speed() * world_test::kFrame, 1e-3f);
  }
  // Sorting makes the check independent of the order in which the scene search returns the
  // bullets, leaving the left, middle and right shots at -30, 0 and 30 degrees.
  std::sort(angles.begin(), angles.end());
  EXPECT_NEAR(angles[0], -30, 1e-2f);
  EXPECT_NEAR(angles[1], 0, 1e-2f);
  EXPECT_NEAR(angles[2], 30, 1e-2f);
}

TEST_F(Gunners, APoolMakesBulletsOnDemandAndDestroysTheOneReturningToAFullPool) {
  BuildWith("prefabs/big_gunner.json", {0, 0, 10}, {0, 0, 6});
  Arm();
  game::AmmoPool& pool = Pool();
  EXPECT_TRUE(world.ActiveScene().FindObjectsOfType<game::Ammo>(true).empty()) << "nothing made ahead of time";
  // Scene references are used instead of raw pointers because they read as empty once their object
  // is destroyed, which is how the surplus bullet is counted below.
  std::vector<sb::Ref<game::Ammo>> shot;
  // No frame passes between the shots, so no bullet can return and be reused; one more than the
  // capacity must therefore exist at the same time.
  for (int i = 0; i < pool.Capacity() + 1; ++i) {
    Gun().Shoot();
    for (game::Ammo* a : Flying())
      if (std::find(shot.begin(), shot.end(), a) == shot.end()) shot.emplace_back(a);
  }
  ASSERT_EQ(static_cast<int>(shot.size()), pool.Capacity() + 1);
  PutHero({5, 0, 2});
  // All the shots share one launch frame, so stepping past one lifetime brings every bullet back:
  // the pool fills up and the last to return finds no room.
  Step(static_cast<int>(shot[0]->MaxLifetime() / world_test::kFrame) + 5);
  EXPECT_EQ(pool.Pool().Count(), pool.Capacity());
  int gone = 0;
  for (auto& a : shot) gone += a ? 0 : 1;
  EXPECT_EQ(gone, 1) << "the extra returning bullet is destroyed";
  for (sb::Transform* c : pool.GetTransform().Children()) EXPECT_FALSE(c->GetGameObject().ActiveSelf());
}

TEST_F(Gunners, ArrivedItTurnsToTheHeroFiresOnItsHitFramesAndHurtsHim) {
  BuildWith("prefabs/big_gunner.json", {0, 0, 11}, {-3, 0, 6});
  gunner->GetTransform().SetForward({0, 0, 1});  // its back to the hero
  // Unlike the tests that call Arm, this one starts the real gameplay, so the gunner has to
  // acquire its target, walk up and begin firing by itself.
  StartGameplay();
  PutHero({-3, 0, 5});
  ASSERT_TRUE(gunner->HasTarget());
  ASSERT_TRUE(StepUntil([&] { return Firing(); }, 600));
  const int health = Hero().DamageReciever()->Health();
  // The wait covers both the turn and several passes of fire; the facing is then compared on the
  // ground plane, within 3 degrees.
  Step(90);
  sb::Vec3 toHero = Hero().GetTransform().Position() - gunner->GetTransform().Position();
  toHero.y = 0;
  EXPECT_LT(sb::Angle(gunner->GetTransform().Forward(), toHero), 3) << "turned on the spot to face him";
  EXPECT_LT(Hero().DamageReciever()->Health(), health - 4) << "several shots landed";
}

// Death and disarming both leave the gun in the scene as a free body.
struct ThrownGun : Gunners, ::testing::WithParamInterface<bool> {};

TEST_P(ThrownGun, StaysInTheSceneAsAFreeBodyPushedAwayFromTheFront) {
  const bool disarm = GetParam();
  BuildWith("prefabs/big_gunner.json", {0, 0, 10}, {0, 0, 5});
  // The gun is looked up before it is thrown, since the path from the enemy no longer leads to it
  // once it is detached.
  sb::Rigidbody* gun = gunner->GetTransform().Find(kGun)->GetGameObject().GetComponent<sb::Rigidbody>();
  ASSERT_TRUE(gun->IsKinematic());
  const sb::Vec3 start = gun->GetTransform().Position();
  const sb::Vec3 front = gunner->GetTransform().Forward();
  if (disarm) {
    Arm();
    gunner->GetComponent<game::Disarmer>()->Disarm();
    // Disarming also swaps the active attacker for the punching one and sets the distance at which
    // the mover stops to suit it.
    EXPECT_NE(dynamic_cast<game::PunchEnemyAttacker*>(gunner->EnemyAttacker()), nullptr);
    EXPECT_FLOAT_EQ(gunner->EnemyMover()->StoppingDistance(), 4.5f);
  } else {
    Kill(gunner);
  }
  EXPECT_EQ(gun->GetTransform().Parent(), nullptr);
  EXPECT_FALSE(gun->IsKinematic());
  EXPECT_TRUE(gun->UseGravity());
  Step(90);
  ASSERT_TRUE(gun);
  EXPECT_TRUE(gun->GetGameObject().ActiveInHierarchy());
  EXPECT_LT(gun->GetTransform().Position().y, start.y - 0.5f) << "it fell";
  // A negative projection on the old facing means backward movement: with the front at (0, 0, -1),
  // the gun's z must have grown.
  EXPECT_LT(glm::dot(gun->GetTransform().Position() - start, front), 0) << "pushed back, away from the front";
}

// The parameter chooses the way the gun is lost: false kills the enemy, true disarms it.
INSTANTIATE_TEST_SUITE_P(DeathOrDisarm, ThrownGun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Disarmed" : "Killed"; });

}  // namespace
