#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "combat/fight_fixture.h"
#include "engine/anim/rig.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/abilities/tentacles/tentacle.h"
#include "game/abilities/tentacles/tentacle_animations_controller.h"
#include "game/abilities/tentacles/tentacle_punch_effect_player.h"
#include "game/abilities/tentacles/tentacles.h"
#include "game/combat/abbility_target_finder.h"
#include "game/combat/item_abbility_target.h"
#include "game/enemies/big_gun_enemy_attacker.h"
#include "game/enemies/devided_model_controller.h"
#include "game/enemies/disarmer.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_attacker.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/enemies/punch_enemy_attacker.h"
#include "game/player/player_controller.h"
#include "game/player/ragdoll_controller.h"
#include "player/hero_fixture.h"

namespace fight_test {
namespace {

using game::Tentacle;
using game::Tentacles;

std::string Vec(sb::Vec3 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}

// A tentacle without a chain: its end rides on the rig target itself, so
// where the rig target goes the end and a held target go too. The reach
// starts 1 unit above the tentacle's origin; the wind-up point is 2 units
// up and 1 back, the fling point 1 up and 3 ahead. `fields`: more Tentacle
// fields, comma-led.
std::string BareTentacle(const std::string& name, sb::Vec3 position, const std::string& fields = "") {
  const std::string n = "Ability/" + name;
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + Vec(position) + R"(}, "components": [
      {"type": "Rig", "fields": {"_weight": 0}},
      {"type": "Tentacle", "fields": {
          "_rig": {"ref": ")" + n + R"("}, "_riggingTarget": {"ref": ")" + n + R"(/Start/Target"},
          "_riggintTargetStartPoint": {"ref": ")" + n + R"(/Start"}, "_tentacleEnd": {"ref": ")" + n +
         R"(/Start/Target/End"},
          "_takeModel": {"ref": ")" + n + R"(/Take"}, "_disableOnCatchModel": {"ref": ")" + n + R"(/Tip"},
          "_throwPreparePoint": {"ref": ")" + n + R"(/Prepare"}, "_throwedPoint": {"ref": ")" + n + R"(/Throwed"},
          "_punchEffectPlayer": {"ref": ")" + n + R"(/Effect"},
          "_catchAnimation": [[0, 0], [1, 1]], "_catchDurationPerMagnitudeValue": 10,
          "_throwAnimation": [[0, 0], [1, 1]], "_throwDuration": 1, "_prepareDuration": 0.5, "_throwPower": 10,
          "_returnToPointDuration": 0.2)" +
         fields + R"(}}],
    "children": [
      {"name": "Start", "transform": {"position": [0, 1, 0]}, "children": [
          {"name": "Target", "children": [{"name": "End"}]}]},
      {"name": "Prepare", "transform": {"position": [0, 2, -1]}},
      {"name": "Throwed", "transform": {"position": [0, 1, 3]}},
      {"name": "Take"}, {"name": "Tip"},
      {"name": "Effect", "components": [{"type": "TentaclePunchEffectPlayer", "fields": {"_particle": {"ref": ")" +
         n + R"(/Effect/Flash"}}}],
       "children": [{"name": "Flash", "components": [{"type": "ParticleSystem", "fields": {
           "_looping": false, "_playOnAwake": false, "_duration": 0.2, "_startLifetime": [0.1, 0.1],
           "_bursts": [{"time": 0, "count": 4}]}}]}]}]})";
}

// A free-flying ball target that throws can move.
std::string Ball(const std::string& name, sb::Vec3 position, int health) {
  return R"({"name": ")" + name + R"(", "layer": "Enemy", "transform": {"position": )" + Vec(position) + R"(},
    "components": [
      {"type": "Rigidbody", "fields": {"_mass": 2, "_useGravity": false}},
      {"type": "SphereCollider", "fields": {"_radius": 0.5}},
      {"type": "ProbeTarget", "fields": {"health": )" +
         std::to_string(health) + "}}]}";
}

// The ability on its own object at the origin with bare tentacles, a sphere
// finder of radius 8 on the Enemy layer and a shove of 1 unit.
struct TentaclesLevel : FightLevel {
  // tentacles: the bare tentacles' JSON; order: the _tentacles list, by name.
  void Arm(const std::string& tentacles, const std::vector<std::string>& order, const std::string& objects = "",
           int damage = 10) {
    std::string list;
    for (const std::string& name : order) list += (list.empty() ? "" : ", ") + std::string(R"({"ref": "Ability/)") +
                                                  name + "\"}";
    Build(R"({"name": "Ability", "components": [
        {"type": "Tentacles", "fields": {"_tentacles": [)" +
          list + R"(], "_targetFinder": {"ref": "Ability"}, "_damage": )" + std::to_string(damage) +
          R"(, "_pushEffect": {"ref": "Ability"}}},
        {"type": "SphereOverlapTargetFinder", "fields": {"_radius": 8, "_detectionLayer": ["Enemy"], "_wallsLayer": ["Walls"]}},
        {"type": "DamagedPushEffect", "fields": {"_pushPower": 1, "_duration": 0.1}}],
      "children": [)" +
          tentacles + "]}" + (objects.empty() ? "" : ",\n" + objects));
    ability = &Get<Tentacles>("Ability");
    Step();  // first frames
  }
  Tentacle& T(const std::string& name) { return Get<Tentacle>("Ability/" + name); }
  float Weight(const std::string& name) { return T(name).GetRig()->Weight(); }
  // How many tentacles hold each target, by name.
  std::map<std::string, int> Holders() {
    std::map<std::string, int> held;
    for (const sb::Ref<Tentacle>& t : ability->GetTentacles())
      if (t && t->Target()) ++held[t->Target()->GetGameObject().Name()];
    return held;
  }
  // The finder's order of the targets in reach now, by name.
  std::vector<std::string> FinderOrder() {
    std::vector<std::string> names;
    for (game::AbbilityTarget* t : Get<game::AbbilityTargetFinder>("Ability").Find())
      names.push_back(t->GetGameObject().Name());
    return names;
  }
  // Seconds until pred holds, stepping frame by frame; -1 if it never does.
  template <class P>
  double SecondsUntil(P pred, int maxFrames = 600) {
    const double start = sb::Time::TimeSinceStart();
    return StepUntil(pred, maxFrames) < 0 ? -1 : sb::Time::TimeSinceStart() - start;
  }
  Tentacles* ability = nullptr;
};

TEST_F(TentaclesLevel, EachTargetInTheFindersOrderGetsTheNearestFreeTentacleUntilNoneIsFree) {
  Arm(BareTentacle("T0", {0, 0, 0}) + "," + BareTentacle("T1", {0, 0, 0}),
      {"T0", "T1"}, Probe("A", {2, 0, 5}) + "," + Probe("B", {-2, 0, 5}) + "," + Probe("C", {0, 0, 6}));
  const std::vector<std::string> order = FinderOrder();
  ASSERT_EQ(order.size(), 3u);
  ability->Attack();
  const std::map<std::string, int> held = Holders();
  EXPECT_EQ(held, (std::map<std::string, int>{{order[0], 1}, {order[1], 1}})) << "no tentacle left for the third";
  EXPECT_FALSE(T("T0").IsFree());
  EXPECT_FALSE(T("T1").IsFree());

  ability->Attack();  // all busy: nothing changes hands
  EXPECT_EQ(Holders(), held);
  Step(5);
  ability->Attack();
  EXPECT_EQ(Holders(), held);
}

TEST_F(TentaclesLevel, OfTwoTentaclesAtTheSameDistanceTheEarlierOneIsChosenAndANearerOneAlwaysWins) {
  Arm(BareTentacle("Left", {-1, 0, 0}) + "," + BareTentacle("Right", {1, 0, 0}) + "," +
          BareTentacle("Near", {6, 0, 5}),
      {"Right", "Left", "Near"}, Probe("Ahead", {0, 0, 5}) + "," + Probe("Aside", {6, 0, 6}));
  const sb::Transform& ahead = Object("Ahead").GetTransform();
  EXPECT_EQ(ability->GetNearestFreeTentacle(ahead), &T("Right")) << "first in _tentacles, not in the scene";
  EXPECT_EQ(ability->GetNearestFreeTentacle(Object("Aside").GetTransform()), &T("Near"));
  T("Right").SetTarget(&Get("Aside"));
  EXPECT_EQ(ability->GetNearestFreeTentacle(ahead), &T("Left")) << "a busy tentacle is passed over";
  T("Left").SetTarget(&Get("Aside"));
  T("Near").SetTarget(&Get("Aside"));
  EXPECT_EQ(ability->GetNearestFreeTentacle(ahead), nullptr);
}

// A target that already holds a tentacle gets another one only while one
// more strike of _damage (10) would not leave it within a second strike.
TEST_F(TentaclesLevel, AHeldTargetGetsASecondTentacleOnlyWithMoreThanTwiceTheDamageLeft) {
  for (const int health : {20, 21}) {
    SCOPED_TRACE(health);
    Arm(BareTentacle("T0", {0, 0, 0}) + "," + BareTentacle("T1", {0, 0, 0}), {"T0", "T1"},
        Probe("Tough", {0, 0, 6}, health));
    ability->Attack();
    EXPECT_EQ(Holders()["Tough"], 1);
    Step(3);
    ability->Attack();
    EXPECT_EQ(Holders()["Tough"], health > 20 ? 2 : 1);
  }
}

TEST_F(TentaclesLevel, TheRigComesUpInHalfItsSwitchTimeAndGoesDownInAllOfIt) {
  Arm(BareTentacle("T0", {0, 0, 0}), {"T0"}, Probe("Far", {0, 0, 7}, 1000));
  Pin("Far");
  T("T0").SetTarget(&Get("Far"));
  EXPECT_EQ(T("T0").Target(), &Get("Far"));
  EXPECT_NEAR(SecondsUntil([&] { return Weight("T0") >= 1; }), 0.25, kFrame + 1e-4);
  EXPECT_FLOAT_EQ(Weight("T0"), 1);
  // The strike, the return home (0.2 s), then the fade.
  ASSERT_GE(StepUntil([&] { return T("T0").IsFree(); }), 0);
  EXPECT_EQ(Get("Far").attacks, 1);
  EXPECT_LT(glm::length(T("T0").RiggingTarget()->LocalPosition()), 1e-5f) << "home before free";
  EXPECT_GT(Weight("T0"), 0.9f);
  EXPECT_NEAR(SecondsUntil([&] { return Weight("T0") <= 0; }), 0.5, kFrame + 1e-4);
  Step();
  EXPECT_FALSE(T("T0").IsReturning());
}

// A new target during the fade raises the rig again from where it got to.
TEST_F(TentaclesLevel, ATargetTakenDuringTheFadeRaisesTheRigFromTheWeightReached) {
  Arm(BareTentacle("T0", {0, 0, 0}), {"T0"}, Probe("Far", {0, 0, 7}, 1000));
  Pin("Far");
  T("T0").SetTarget(&Get("Far"));
  ASSERT_GE(StepUntil([&] { return T("T0").IsFree(); }), 0);
  Step(15);  // a quarter of a second down
  const float reached = Weight("T0");
  ASSERT_GT(reached, 0.4f);
  ASSERT_LT(reached, 0.6f);
  T("T0").SetTarget(&Get("Far"));
  float lowest = reached;
  // The rise takes the rest of its 0.25 s: (1 - reached) of it.
  const double rise = SecondsUntil([&] {
    lowest = std::min(lowest, Weight("T0"));
    return Weight("T0") >= 1;
  });
  EXPECT_GE(lowest, reached) << "never back down";
  EXPECT_NEAR(rise, (1 - reached) * 0.25, kFrame + 1e-4);
}

// The reach lasts the distance from the start point to the target at its
// first frame over _catchDurationPerMagnitudeValue (10 a second), and with
// a curve that ends at 1 it ends on where the target was in its last frame.
TEST_F(TentaclesLevel, AReachTwiceAsFarLastsTwiceAsLongAndEndsOnTheTargetsLastPosition) {
  std::vector<double> reaches;
  for (const float distance : {3.0f, 6.0f}) {
    SCOPED_TRACE(distance);
    Arm(BareTentacle("T0", {0, 0, 0}), {"T0"}, Probe("Target", {0, 1, distance}, 1000));
    Pinned& pin = Pin("Target");
    int strikeFrame = -1;
    sb::Vec3 endAtStrike(0);
    Get("Target").Damaged.Add(nullptr, [&](const game::DamageInfo&) {
      endAtStrike = T("T0").RiggingTarget()->Position();
      strikeFrame = 0;
    });
    T("T0").SetTarget(&Get("Target"));
    ASSERT_GE(StepUntil([&] { return Weight("T0") >= 1; }), 0);
    const double start = sb::Time::TimeSinceStart();
    // The target sidesteps early in the reach: the reach follows it but
    // takes no longer.
    Step(3);
    pin.Move(sb::Vec3(1, 1, distance));
    const sb::Vec3 last = Object("Target").GetTransform().Position();
    ASSERT_GE(StepUntil([&] { return strikeFrame >= 0; }), 0);
    reaches.push_back(sb::Time::TimeSinceStart() - start);
    EXPECT_NEAR(reaches.back(), distance / 10, 2 * kFrame);
    EXPECT_LT(glm::length(endAtStrike - last), 1e-4f);
  }
  EXPECT_NEAR(reaches[1] / reaches[0], 2, 0.15);
}

// A kill: grabbed (the take model shows), wound up to the prepare point for
// _prepareDuration of _throwDuration (1 s), flung, released and only then
// Die. Without a wind-up the whole second is the fling.
TEST_F(TentaclesLevel, AKillIsHeldForTheThrowDurationWithAWindUpOnlyWhenThePrepareShareIsAboveZero) {
  for (const float prepare : {0.0f, 0.5f}) {
    SCOPED_TRACE(prepare);
    Arm(BareTentacle("T0", {0, 0, 0}, ", \"_enablePhysicsCatch\": false, \"_prepareDuration\": " +
                                          std::to_string(prepare)),
        {"T0"}, Probe("Weak", {0, 1, 3}, 5));
    ProbeTarget& weak = Get("Weak");  // held, it moves down the tentacle's hierarchy
    const sb::Vec3 preparePoint = T("T0").ThrowPreparePoint()->Position();
    EXPECT_FALSE(Object("Ability/T0/Take").ActiveSelf());
    EXPECT_TRUE(Object("Ability/T0/Tip").ActiveSelf());
    T("T0").SetTarget(&weak);
    ASSERT_GE(StepUntil([&] { return weak.Health() <= 0; }), 0);
    EXPECT_EQ(weak.attacks, 1);
    EXPECT_TRUE(Object("Ability/T0/Take").ActiveSelf()) << "holding";
    EXPECT_FALSE(Object("Ability/T0/Tip").ActiveSelf());
    EXPECT_EQ(weak.GetTransform().Parent(), T("T0").TentacleEnd());
    const double start = sb::Time::TimeSinceStart();
    float nearestToPrepare = 1e9f;
    while (weak.dies == 0 && sb::Time::TimeSinceStart() - start < 3) {
      Step();
      nearestToPrepare =
          std::min(nearestToPrepare, glm::length(T("T0").RiggingTarget()->Position() - preparePoint));
    }
    EXPECT_NEAR(sb::Time::TimeSinceStart() - start, 1.0, 2 * kFrame);
    EXPECT_EQ(weak.lastKiller, ability);
    if (prepare > 0) EXPECT_LT(nearestToPrepare, 1e-4f) << "the wind-up ends on its point";
    else EXPECT_GT(nearestToPrepare, 0.5f) << "straight into the fling";
    EXPECT_FALSE(Object("Ability/T0/Take").ActiveSelf()) << "let go";
    EXPECT_EQ(weak.GetTransform().Parent(), nullptr);
  }
}

// The throw goes from the prepare point to the fling point, not where the
// tentacle points: here the fling creeps 2% of the way a frame and ends far
// off its point.
TEST_F(TentaclesLevel, AKilledTargetIsThrownAndSpunAlongTheThrowPointsWhateverThePose) {
  Arm(BareTentacle("T0", {0, 0, 0}, R"(, "_enablePhysicsCatch": false, "_throwAnimation": [[0, 0], [1, 0.02]])"), {"T0"},
      Ball("Ball", {0, 1, 3}, 5));
  Pin("Ability/T0/Prepare").Move({4, 3, 0});
  Pin("Ability/T0/Throwed").Move({4, 3, 2});  // straight ahead of the prepare point, off to the right
  const sb::Vec3 dir = T("T0").ThrowDirection();
  ASSERT_LT(glm::length(dir - sb::Vec3(0, 0, 1)), 1e-5f);
  ProbeTarget& ball = Get("Ball");
  T("T0").SetTarget(&ball);
  ASSERT_GE(StepUntil([&] { return ball.dies > 0; }), 0);
  const sb::Vec3 pose = T("T0").RiggingTarget()->Position();
  EXPECT_GT(glm::length(pose - sb::Vec3(4, 3, 2)), 0.5f) << "the fling did not get there";
  Step();
  sb::Rigidbody& body = *ball.Rigidbody();
  EXPECT_TRUE(body.UseGravity()) << "let go";
  // _throwPower over the mass along the throw, and one step of falling.
  const sb::Vec3 v = body.Velocity();
  EXPECT_NEAR(v.x, 0, 1e-3f);
  EXPECT_NEAR(v.z, 10.0f / 2, 0.01f);
  EXPECT_NEAR(v.y, -9.81f * kFrame, 0.05f);
  ASSERT_GT(glm::length(body.AngularVelocity()), 0.1f) << "and spun";
  EXPECT_GT(glm::dot(glm::normalize(body.AngularVelocity()), dir), 0.99f) << "about the throw's direction";
}

// A survivor is shoved (the push tween runs when OnKicked comes), the
// tentacle heads home, and the flash goes off at the strike.
TEST_F(TentaclesLevel, ASurvivorIsShovedThenKickedAndTheFlashPlaysWhereTheStrikeLanded) {
  Arm(BareTentacle("T0", {0, 0, 0}), {"T0"}, Probe("Tough", {0, 1, 3}, 100));
  std::vector<std::string> log;
  T("T0").OnKicked.Add(nullptr, [&](game::AbbilityTarget* t) {
    log.push_back(t->GetGameObject().Name());
    EXPECT_TRUE(sb::Tweens::IsTweening(t->GetTransform())) << "shoved before the kick is told";
    EXPECT_TRUE(T("T0").IsReturning());
  });
  const sb::Vec3 before = Object("Tough").GetTransform().Position();
  T("T0").SetTarget(&Get("Tough"));
  auto& effect = Get<game::TentaclePunchEffectPlayer>("Ability/T0/Effect");
  ASSERT_GE(StepUntil([&] { return !log.empty(); }), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"Tough"}));
  EXPECT_EQ(Get("Tough").dies, 0);
  ASSERT_TRUE(effect.IsPlaying());
  EXPECT_EQ(effect.Particle()->GetTransform().Parent(), nullptr) << "out in the world while it plays";
  Step(20);
  EXPECT_GT(Object("Tough").GetTransform().Position().z - before.z, 0.5f) << "shoved away";
  EXPECT_EQ(effect.Particle()->GetTransform().Parent(), &effect.GetTransform()) << "back after playing";
  ASSERT_GE(StepUntil([&] { return T("T0").IsFree(); }), 0);
  EXPECT_EQ(log.size(), 1u);
}

// Another tentacle (or anything) finishing the target mid-reach leaves
// nothing to strike; a target that goes away entirely frees the tentacle.
TEST_F(TentaclesLevel, ATargetFinishedOrGoneBeforeTheReachEndsIsNotStruck) {
  Arm(BareTentacle("T0", {0, 0, 0}) + "," + BareTentacle("T1", {0, 0, 0}), {"T0", "T1"},
      Probe("Doomed", {0, 1, 4}) + "," + Probe("Gone", {0, 1, -4}));
  T("T0").SetTarget(&Get("Doomed"));
  T("T1").SetTarget(&Get("Gone"));
  Step(10);
  Get("Doomed").SetHealth(0);
  sb::Destroy(&Object("Gone"));
  Step();
  EXPECT_TRUE(T("T1").IsFree());
  ASSERT_GE(StepUntil([&] { return T("T0").IsFree(); }), 0);
  EXPECT_EQ(Get("Doomed").attacks, 0);
  EXPECT_EQ(Get("Doomed").dies, 0);
}

TEST_F(TentaclesLevel, HideHaltsEveryTentacleWhereItIsShrinksTheAbilityAndSendsNoMore) {
  Arm(BareTentacle("T0", {0, 0, 0}) + "," + BareTentacle("T1", {0, 0, 0}), {"T0", "T1"}, Probe("Target", {0, 1, 6}));
  T("T0").SetTarget(&Get("Target"));
  Step(20);
  const float weight = Weight("T0");
  const sb::Vec3 reach = T("T0").RiggingTarget()->LocalPosition();
  ability->Hide();
  Step(40);
  EXPECT_FLOAT_EQ(Weight("T0"), weight);
  EXPECT_LT(glm::length(T("T0").RiggingTarget()->LocalPosition() - reach), 1e-5f);
  EXPECT_EQ(T("T0").Target(), &Get("Target")) << "still held";
  EXPECT_LT(ability->GetTransform().LocalScale().x, 1e-6f);
  ability->Attack();
  EXPECT_TRUE(T("T1").IsFree());
  EXPECT_EQ(Get("Target").attacks, 0);
}

// The real hero model and the real tentacles template.
struct HeroTentacles : FightLevel {
  // anchor: whether the hero's model carries its TentaclesPosition.
  void Arm(const std::string& objects, bool anchor = true) {
    const std::string level = R"({"type": "Scene", "objects": [)" + SharedObjects() + R"(
      {"name": "Hero", "layer": "Player", "components": [
          {"type": "DamageReciever", "fields": {"health": 100}},
          {"type": "TestMoveHandler"},
          {"type": "PlayerMove", "fields": {"_moveHandler": {"ref": "Hero"}, "_inertion": 10}},
          {"type": "PlayerAnimationsController", "fields": {"_animator": {"ref": "Hero/Body/Model"}}},
          {"type": "MeshChanger", "fields": {"_commonMesh": {"ref": "Hero/Body/Model/Common"},
              "_laserManMesh": {"ref": "Hero/Body/Model/LaserMan"}, "_varnokMesh": {"ref": "Hero/Body/Model/Varnok"}}},
          {"type": "PlayerController"}],
       "children": [
          {"prefab": "characters/hero.json", "name": "Body")" +
                              std::string(anchor ? R"(, "overrides": [
              {"path": "Model/Hips/Spine/TentaclesPosition", "add": [{"type": "TentaclesPosition"}]}])"
                                                 : "") +
                              R"(},
          {"prefab": "prefabs/abilities/tentacles.json", "name": "Tentacles"}]},)" +
                              Wall("Floor", {0, -0.5f, 0}, {30, 1, 30}, "Ground") +
                              (objects.empty() ? "" : ",\n" + objects) + "]}";
    hero_test::BuildScene(world, level);
    ability = &Get<Tentacles>("Hero/Tentacles");
    ability->FindPosition();
    Get<game::PlayerController>("Hero").SetAbbility(ability);
    Step();
  }
  // The tentacles hang under the hero's anchor once mounted.
  Tentacle& T(const std::string& name) { return *Part(name).GetGameObject().GetComponent<Tentacle>(); }
  sb::Transform& Part(const std::string& path) {
    sb::Transform* t = ability->GetTransform().Find(path);
    EXPECT_TRUE(t) << path;
    return *t;
  }
  game::EnemyAbbilityTarget& Enemy(const std::string& path) { return Get<game::EnemyAbbilityTarget>(path); }
  Tentacles* ability = nullptr;
};

std::string Puncher(const std::string& name, sb::Vec3 position) {
  return R"({"prefab": "prefabs/puncher.json", "name": ")" + name + R"(", "transform": {"position": )" + Vec(position) +
         R"(, "rotation": [0, 180, 0]}})";
}

TEST_F(HeroTentacles, TheTemplateGrowsFromTheHerosBackWithFourIdleTentaclesAndStaysAtHisOriginWithoutAnAnchor) {
  Arm("");
  sb::Transform& anchor = Object("Hero/Body/Model/Hips/Spine/TentaclesPosition").GetTransform();
  EXPECT_EQ(ability->GetTransform().Parent(), &anchor);
  EXPECT_LT(glm::length(ability->GetTransform().LocalPosition()), 1e-6f);
  ASSERT_EQ(ability->GetTentacles().size(), 4u);
  for (const sb::Ref<Tentacle>& t : ability->GetTentacles()) {
    ASSERT_TRUE(t);
    SCOPED_TRACE(t->GetGameObject().Name());
    EXPECT_TRUE(t->IsFree());
    EXPECT_FLOAT_EQ(t->GetRig()->Weight(), 0);
    sb::Rigidbody* end = t->TentacleEnd()->GetGameObject().GetComponent<sb::Rigidbody>();
    ASSERT_TRUE(end) << "the grab's joint needs a body on the end";
    EXPECT_TRUE(end->IsKinematic());
    EXPECT_FALSE(Part(t->GetGameObject().Name() + "/Model/Grip").GetGameObject().ActiveSelf());
    auto* animations = t->GetGameObject().GetComponentInChildren<game::TentacleAnimationsController>();
    ASSERT_TRUE(animations);
    EXPECT_FALSE(animations->IsAttacking());
  }
  const float up = ability->GetTransform().Position().y;
  EXPECT_GT(up, 0.8f) << "on the hero's back, not at his feet";

  Arm("", false);
  EXPECT_EQ(ability->GetTransform().Parent(), &Object("Hero").GetTransform());
  EXPECT_LT(glm::length(ability->GetTransform().Position()), 1e-6f);
}

// The real catch: the killing strike sends the puncher into panic, a joint
// on the tentacle's end holds it, and the throw flings it off as a ragdoll.
TEST_F(HeroTentacles, AKillingStrikeCatchesAPuncherOnAJointAndFlingsItAwayAsARagdoll) {
  Arm(Puncher("Puncher", {1.5f, 0, 3}));
  game::EnemyAbbilityTarget& puncher = Enemy("Puncher");
  puncher.SetHealth(5);
  game::RagdollController* ragdoll = Object("Puncher").GetComponentInChildren<game::RagdollController>(true);
  ASSERT_TRUE(ragdoll);
  const sb::Vec3 at = Object("Puncher").GetTransform().Position();
  Tentacle* nearest = nullptr;
  for (const sb::Ref<Tentacle>& t : ability->GetTentacles())
    if (!nearest || glm::length(t->GetTransform().Position() - at) < glm::length(nearest->GetTransform().Position() - at))
      nearest = t.Get();
  ability->Attack();
  Tentacle& tentacle = *nearest;
  ASSERT_EQ(tentacle.Target(), &puncher) << "the nearest of the four";
  for (const sb::Ref<Tentacle>& t : ability->GetTentacles())
    if (t.Get() != nearest) {
      EXPECT_TRUE(t->IsFree()) << "one tentacle is enough for 5 health";
    }
  auto* animations = tentacle.GetGameObject().GetComponentInChildren<game::TentacleAnimationsController>();
  ASSERT_GE(StepUntil([&] { return animations->IsAttacking(); }), 0) << "lashing out after the rig is up";
  ASSERT_GE(StepUntil([&] { return puncher.Health() <= 0; }), 0);
  EXPECT_FALSE(puncher.IsDead()) << "held, not yet dead";
  EXPECT_FALSE(Get<game::EnemyController>("Puncher").EnemyMover()->Enabled()) << "panicking";
  sb::CharacterJoint* joint = tentacle.Joint();
  ASSERT_TRUE(joint);
  const sb::Ref<sb::CharacterJoint> jointRef(joint);
  EXPECT_EQ(&joint->GetGameObject(), &tentacle.TentacleEnd()->GetGameObject());
  EXPECT_EQ(joint->ConnectedBody(), puncher.Rigidbody());
  EXPECT_FALSE(joint->AutoConfigureConnectedAnchor());
  EXPECT_TRUE(tentacle.GetTransform().Find("Model/Grip")->GetGameObject().ActiveSelf());
  Step(20);
  EXPECT_LT(glm::length(puncher.Rigidbody()->Position() - tentacle.TentacleEnd()->Position()), 0.3f)
      << "its origin hangs on the tentacle's end";
  const sb::Vec3 dir = tentacle.ThrowDirection();
  ASSERT_GE(StepUntil([&] { return puncher.IsDead(); }), 0);
  Step();
  EXPECT_FALSE(jointRef) << "let go";
  ASSERT_GE(StepUntil([&] { return ragdoll->GetGameObject().ActiveInHierarchy(); }, 30), 0);
  EXPECT_FALSE(Object("Puncher").ActiveSelf());
  Step(3);
  EXPECT_GT(glm::dot(ragdoll->Hips()->Velocity(), dir), 1) << "flying on along the throw";
  EXPECT_TRUE(tentacle.IsReturning() || tentacle.IsFree());
}

// A crate is caught and flung like an enemy, far (it is light), and bursts
// at the first thing it meets, here a wall ahead.
TEST_F(HeroTentacles, AKilledCrateIsFlungAndBurstsIntoItsPiecesAtTheFirstThingItMeets) {
  Arm(R"({"prefab": "prefabs/items/crate.json", "name": "Crate", "transform": {"position": [1.5, 0.5, 3]}},)" +
      Wall("Backstop", {0, 10, 16}, {80, 40, 4}));
  auto& crate = Get<game::ItemAbbilityTarget>("Crate");
  crate.SetHealth(5);
  sb::Ref<sb::GameObject> object(&crate.GetGameObject());
  auto* pieces = object->GetComponentInChildren<game::DevidedModelController>(true);
  ASSERT_TRUE(pieces);
  ability->Attack();
  ASSERT_GE(StepUntil([&] { return crate.IsDead(); }), 0);
  EXPECT_TRUE(object->ActiveSelf()) << "thrown, not yet burst";
  ASSERT_GE(StepUntil([&] { return !object->ActiveSelf(); }, 120), 0);
  EXPECT_TRUE(pieces->GetGameObject().ActiveInHierarchy());
  EXPECT_GT(pieces->GetTransform().Position().z, 10) << "burst at the wall";
}

// A gun enemy as far as the disarmer can tell, on the real puncher.
class GunAttacker : public game::EnemyAttacker {
 public:
  // Counted outside: a disarm destroys the attacker.
  int* thrown = nullptr;
  void Attack() override {}
  void StopAttack() override {}
  void ThrowWeapon() override {
    if (thrown) ++*thrown;
  }
};

// Only the mechanical tentacles disarm, and only what carries a Disarmer.
TEST_F(HeroTentacles, AMechanicalKickTurnsAGunEnemyWithADisarmerIntoAMeleeEnemy) {
  auto& registry = sb::TypeRegistry::Instance();
  if (!registry.Find<GunAttacker>()) registry.Add<GunAttacker, game::EnemyAttacker>("TentaclesTestGunAttacker");
  struct Case {
    const char* tentacle;
    bool disarmer;
    bool disarmed;
  };
  for (const Case& c : {Case{"Mech.R", true, true}, Case{"Flesh.R", true, false}, Case{"Mech.R", false, false}}) {
    SCOPED_TRACE(std::string(c.tentacle) + (c.disarmer ? " with a Disarmer" : " without"));
    Arm(Puncher("Gunner", {2, 0, 2}));
    auto& enemy = Get<game::EnemyController>("Gunner");
    int thrown = 0;
    auto* gun = Object("Gunner").AddComponent<GunAttacker>();
    gun->thrown = &thrown;
    enemy.ReplaceAttacker(gun);
    if (c.disarmer) Object("Gunner").AddComponent<game::Disarmer>();
    Step();
    int kicks = 0;
    T(c.tentacle).OnKicked.Add(nullptr, [&](game::AbbilityTarget*) { ++kicks; });
    T(c.tentacle).SetTarget(&Enemy("Gunner"));
    ASSERT_GE(StepUntil([&] { return kicks > 0; }), 0);
    EXPECT_GT(Enemy("Gunner").Health(), 0);
    EXPECT_EQ(thrown, c.disarmed ? 1 : 0);
    EXPECT_EQ(dynamic_cast<game::PunchEnemyAttacker*>(enemy.EnemyAttacker()) != nullptr, c.disarmed);
    if (c.disarmed) {
      EXPECT_FLOAT_EQ(enemy.EnemyMover()->StoppingDistance(), game::Disarmer::kMeleeStoppingDistance + 1.5f);
    }
  }
}

// The real gunner, kicked by a mechanical tentacle, throws its gun away and
// closes in to punch.
TEST_F(HeroTentacles, AMechanicalKickDisarmsTheLevelsGunner) {
  Arm(R"({"prefab": "prefabs/big_gunner.json", "name": "Gunner", "transform": {"position": [2, 0, 2]}})");
  auto& gunner = Get<game::EnemyController>("Gunner");
  ASSERT_TRUE(gunner.GetComponent<game::BigGunEnemyAttacker>());
  sb::Ref<game::Disarmer> disarmer(gunner.GetComponent<game::Disarmer>());
  ASSERT_TRUE(disarmer);
  sb::Transform* gun = gunner.GetTransform().Find("Body/Model/Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Gun");
  ASSERT_TRUE(gun);
  int kicks = 0;
  T("Mech.L").OnKicked.Add(nullptr, [&](game::AbbilityTarget*) { ++kicks; });
  T("Mech.L").SetTarget(&Enemy("Gunner"));
  ASSERT_GE(StepUntil([&] { return kicks > 0; }), 0);
  EXPECT_GT(Enemy("Gunner").Health(), 0);
  EXPECT_NE(dynamic_cast<game::PunchEnemyAttacker*>(gunner.EnemyAttacker()), nullptr);
  Step();
  EXPECT_FALSE(disarmer) << "disarmed once and for all";
  EXPECT_FALSE(gunner.GetComponent<game::BigGunEnemyAttacker>());
  EXPECT_FALSE(gun->IsChildOf(gunner.GetTransform())) << "the gun lies loose";
}

}  // namespace
}  // namespace fight_test
