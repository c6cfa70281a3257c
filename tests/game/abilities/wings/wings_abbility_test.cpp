/*
 * Checks the wings ability on the real hero model and wings template, placed in a small scene with
 * targets around them. Arm builds the level and sets the wings pointer the other helpers go
 * through, so it has to run before them. An attack then follows one path: Attack starts a turn,
 * the turn gives way to the beating clip, and the clip's event lands the strikes. Some tests step
 * frames along that path, while others call CompleteAttack to land a beat at once, without waiting
 * for the clip. Hits are counted by target name through the Damaged event of the probes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "combat/fight_fixture.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/graphics/particle_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/abilities/wings/wind_effect_move.h"
#include "game/abilities/wings/wings_abbility.h"
#include "game/abilities/wings/wings_animations_controller.h"
#include "game/combat/item_abbility_target.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/player/animation_event_emmiter.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"
#include "game/player/ragdoll_controller.h"
#include "player/hero_fixture.h"

namespace fight_test {
namespace {

using game::WingsAbbility;

constexpr float kPi = 3.14159265f;

// The real hero model (animator with "Idle" and "Fly", the wings' anchor)
// on a hero at the origin facing +z, wearing the real wings template.
struct Wings : FightLevel {
  // wingsOverrides: prefab overrides of the wings instance, comma-led.
  void Arm(const std::string& objects, const std::string& wingsOverrides = "") {
    // The JSON is pasted together from raw strings, so the brackets have to balance across the
    // pieces. The text after wingsOverrides closes the override list, the wings, the hero's
    // children and the hero. The extra objects follow as siblings of the hero, and their comma is
    // added only when there are some, since an empty string would leave a dangling one.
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
          {"prefab": "characters/hero.json", "name": "Body", "overrides": [
              {"path": "Model/Hips/Spine/Chest/WingsPosition", "add": [{"type": "WingsPosition"}]}]},
          {"prefab": "prefabs/abilities/wings.json", "name": "Wings", "overrides": [
              {"path": "Body", "active": true})" +
                              wingsOverrides + R"(]}]})" + (objects.empty() ? "" : ",\n" + objects) + "]}";
    hero_test::BuildScene(world, level);
    // The wings are placed and handed to the hero by hand, and only then does a frame run. Tests
    // therefore start with the wings already worn and the hero in flight.
    wings = &Get<WingsAbbility>("Hero/Wings");
    wings->FindPosition();
    Hero().SetAbbility(wings);
    Step();  // first frames
  }
  game::PlayerController& Hero() { return Get<game::PlayerController>("Hero"); }
  sb::Animator& HeroAnimator() { return *Hero().AnimationsController()->Animator(); }
  sb::Animator& WingsAnimator() { return *wings->AnimationsController()->Animator(); }
  // True only once the beating clip runs. HasAttack is already true during the turn before it, so
  // the two together tell the phases of an attack apart.
  bool Beating() { return wings->AnimationsController()->IsAttacking(); }
  sb::Transform& Model() { return Object("Hero/Body/Model").GetTransform(); }
  // Counts the hits each target's health takes, by name.
  void CountHits(const std::string& name) {
    // The name is captured by value because the listener outlives this call. The counters live in
    // the fixture and are not cleared by Arm, so a test that arms twice has to compare against a
    // count it took itself.
    Get(name).Damaged.Add(nullptr, [this, name](const game::DamageInfo&) { ++hits[name]; });
  }
  // Leaves the finger down: it stays pressed over later frames until the test injects a pointer
  // up. The step lets the wings see the press.
  void Touch() {
    world.GetInput().InjectPointerDown({270, 300});
    Step();
  }
  WingsAbbility* wings = nullptr;
  std::map<std::string, int> hits;
};

TEST_F(Wings, TheFirstFrameHangsTheWingsOnTheAnchorAndPutsTheHeroInFlightOverHisShadow) {
  Arm("");
  sb::Transform& anchor = Object("Hero/Body/Model/Hips/Spine/Chest/WingsPosition").GetTransform();
  EXPECT_EQ(wings->GetTransform().Parent(), &anchor);
  EXPECT_TRUE(HeroAnimator().GetCurrentAnimatorStateInfo(0).IsName("Fly"));
  EXPECT_TRUE(Object("Hero/Body/Model/Common").ActiveSelf()) << "the common looks";
  sb::Transform* shadow = wings->Shadow();
  ASSERT_TRUE(shadow);
  EXPECT_EQ(shadow->Parent(), &Object("Hero").GetTransform());
  EXPECT_TRUE(shadow->GetGameObject().ActiveInHierarchy());
  EXPECT_LT(glm::length(shadow->LocalPosition()), 1e-6f);
  // Two axes are needed to fix the pose, since one alone leaves the spin about it free. Together
  // they mean a turn of -90 degrees about x, which takes up (0, 1, 0) to (0, 0, -1) and forward
  // (0, 0, 1) to (0, 1, 0).
  EXPECT_LT(sb::Angle(shadow->Up(), sb::Vec3(0, 0, -1)), 0.01f) << "lying flat: its forward points up";
  EXPECT_LT(sb::Angle(shadow->Forward(), sb::Vec3(0, 1, 0)), 0.01f);
  EXPECT_FALSE(Beating());
}

TEST_F(Wings, AnAttackTurnsTheHeroToTheMiddleOfTheTargetsThenEveryBeatHitsEachTargetOnce) {
  Arm(Probe("Left", {-3, 0, 2}) + "," + Probe("Right", {3, 0, 4}));
  // Pinned targets also keep the distance constant, so the number of hits depends on the beats
  // alone.
  Pin("Left");  // against the shoves, which would blow them out of reach
  Pin("Right");
  CountHits("Left");
  CountHits("Right");
  wings->Attack();
  ASSERT_TRUE(wings->HasAttack());
  EXPECT_FALSE(Beating()) << "turning first";
  const double start = sb::Time::TimeSinceStart();
  ASSERT_GE(StepUntil([&] { return Beating(); }), 0);
  // The turn takes its full time even here, where the hero already faces the middle. Beating is
  // polled once a frame, hence the tolerance of two frames.
  EXPECT_NEAR(sb::Time::TimeSinceStart() - start, 0.4, 2 * kFrame) << "the template's turn";
  // The middle of (-3, 2) and (3, 4) in x and z is (0, 3), straight ahead. Turning to Left alone
  // would end about 56 degrees off, and averaging the two directions instead of the positions
  // about 10 degrees off.
  EXPECT_LT(sb::Angle(Object("Hero").GetTransform().Forward(), sb::Vec3(0, 0, 1)), 0.5f) << "faces (0, 3)";

  std::vector<double> beats;
  // Listens from the start of the beating, while the hits have been counted since before the
  // attack. The equal totals below therefore also show that nothing was struck during the turn.
  WingsAnimator().GetComponent<game::AnimationEventEmmiter>()->Invoked.Add(
      nullptr, [&] { beats.push_back(sb::Time::TimeSinceStart()); });
  Step(120);
  ASSERT_GE(beats.size(), 3u) << "the attack clip beats by itself";
  // Events fire on whole frames, so a gap may differ from 0.5 s by one frame.
  for (size_t i = 1; i < beats.size(); ++i) EXPECT_NEAR(beats[i] - beats[i - 1], 0.5, kFrame + 1e-6);
  EXPECT_EQ(hits["Left"], static_cast<int>(beats.size()));
  EXPECT_EQ(hits["Right"], static_cast<int>(beats.size()));
  // For three beats the bound is 71, while three beats of at least 11 leave 67 or less.
  EXPECT_LT(Get("Left").Health(), 100 - 10 * static_cast<int>(beats.size()) + 1) << "12 a beat, give or take 1";
}

TEST_F(Wings, ABeatShovesSurvivorsAwayKicksTheModelBackAndReleasesTheGustAtItsPose) {
  Arm(Probe("Target", {0, 0, 3}));
  wings->Attack();
  ASSERT_GE(StepUntil([&] { return Beating(); }), 0);
  // Poses are taken before the beat because the wings hang from the model's chest and the
  // kick-back moves the model. Read afterwards, they would no longer be the pose the gust was
  // released at.
  const sb::Vec3 from = wings->GetTransform().Position();
  const sb::Vec3 before = Object("Target").GetTransform().Position();
  const sb::Transform& ability = wings->GetTransform();
  const sb::Vec3 gustAt = ability.TransformPoint(sb::Vec3(0, -0.3f, 0.9f));
  // The offset turn is the right-hand factor, so it applies in the wings' own space before their
  // world rotation.
  const sb::Quat gustTurn = ability.Rotation() * WingsAbbility::GustRotation({-1.5708f, 0, 0});
  wings->CompleteAttack();
  sb::ParticleSystem* gust = wings->AttackEffect();
  ASSERT_TRUE(gust);
  EXPECT_TRUE(gust->IsPlaying());
  EXPECT_EQ(gust->GetTransform().Parent(), nullptr) << "released into the world";
  EXPECT_LT(glm::length(gust->GetTransform().Position() - gustAt), 1e-4f);
  // A quaternion and its negative are the same rotation, so the size of the dot product is
  // compared, not its sign.
  EXPECT_GT(std::fabs(glm::dot(gust->GetTransform().Rotation(), gustTurn)), 0.9999f);
  Step(2);
  EXPECT_GT(glm::length(Model().LocalPosition()), 1e-3f) << "the kick-back jolts the model";
  Step(10);
  const sb::Vec3 moved = Object("Target").GetTransform().Position() - before;
  EXPECT_NEAR(moved.y, 0, 1e-4f);
  sb::Vec3 away = before - from;
  // The wings hang above the ground, so the height is dropped to compare directions in the plane
  // the target is shoved along.
  away.y = 0;
  EXPECT_GT(glm::dot(moved, glm::normalize(away)), 0.5f) << "shoved away from the wings";
  Step(30);
  EXPECT_LT(glm::length(Model().LocalPosition()), 1e-5f) << "and the model springs back";
  EXPECT_LT(sb::Angle(Model().LocalRotation() * sb::Vec3(0, 0, 1), sb::Vec3(0, 0, 1)), 0.01f);
}

TEST_F(Wings, ABeatWithTheFingerDownDoesNothingAtAll) {
  Arm(Probe("Target", {0, 0, 3}));
  CountHits("Target");
  Touch();
  wings->CompleteAttack();
  EXPECT_EQ(hits["Target"], 0);
  EXPECT_FALSE(wings->AttackEffect()->IsPlaying());
  // A released gust has no parent, so having one shows that it is still held.
  EXPECT_NE(wings->AttackEffect()->GetTransform().Parent(), nullptr) << "no gust released";
  Step();
  EXPECT_LT(glm::length(Model().LocalPosition()), 1e-6f) << "no kick-back";
}

TEST_F(Wings, ADeadTargetIsStruckOnTheFirstBeatOnlyAndLaterBeatsSkipTheKilled) {
  Arm(Probe("Alive", {0, 0, 3}) + "," + Probe("Weak", {1, 0, 3}, 5) + "," + Probe("Dead", {-1, 0, 3}, 0));
  // Sets the flag directly, so the dies counter starts at zero and counts only what the beats
  // cause.
  Get("Dead").dead = true;
  CountHits("Alive");
  CountHits("Weak");
  wings->Attack();
  ASSERT_TRUE(wings->HasAttack()) << "a dead target in reach still starts an attack";
  // Both beats land in the same frame, before the turn has advanced. Weak has 5 health and a beat
  // takes at least 11, so the first one kills it.
  wings->CompleteAttack();
  EXPECT_EQ(Get("Dead").dies, 1) << "no damage, but Die again";
  EXPECT_EQ(Get("Weak").dies, 1);
  EXPECT_EQ(hits["Weak"], 1);
  EXPECT_EQ(hits["Alive"], 1);
  wings->CompleteAttack();
  EXPECT_EQ(Get("Dead").dies, 1);
  EXPECT_EQ(Get("Weak").dies, 1);
  EXPECT_EQ(hits["Alive"], 2);
  // With Alive marked dead too, the turn runs out with no living target, and the attack ends
  // instead of going on to beat. Thirty frames are half a second, past the 0.4 s turn.
  Get("Alive").dead = true;
  Step(30);  // the end of the turn
  EXPECT_FALSE(wings->HasAttack()) << "nobody alive is left in reach";
  EXPECT_FALSE(Beating());
}

TEST_F(Wings, AKillThrowsAnEnemyBackAsARagdollAndLeavesAnItemLyingDeadAndSolid) {
  Arm(R"({"prefab": "prefabs/puncher.json", "name": "Puncher", "transform": {"position": [0, 0, 3], "rotation": [0, 180, 0]}},
         {"prefab": "prefabs/items/crate.json", "name": "Crate", "transform": {"position": [2.5, 0.5, 2]}},)" +
      Wall("Floor", {0, -0.5f, 0}, {20, 1, 20}, "Ground"));
  // Five health is less than one beat takes, so a single CompleteAttack kills both.
  Get<game::EnemyAbbilityTarget>("Puncher").SetHealth(5);
  Get<game::ItemAbbilityTarget>("Crate").SetHealth(5);
  // Looked up before the kill and with inactive children included. Afterwards the ragdoll is
  // active while the Puncher object is off, so it can no longer be below it and a search from
  // there would miss it.
  game::RagdollController* ragdoll = Object("Puncher").GetComponentInChildren<game::RagdollController>(true);
  ASSERT_TRUE(ragdoll);
  wings->Attack();
  ASSERT_TRUE(wings->HasAttack());
  wings->CompleteAttack();
  EXPECT_TRUE(Get<game::EnemyAbbilityTarget>("Puncher").IsDead());
  EXPECT_FALSE(Object("Puncher").ActiveSelf());
  ASSERT_TRUE(ragdoll->GetGameObject().ActiveInHierarchy());
  Step(3);
  EXPECT_GT(ragdoll->Hips()->Velocity().z, 1) << "thrown away from the hero, who stands at -z";

  auto& crate = Get<game::ItemAbbilityTarget>("Crate");
  EXPECT_TRUE(crate.IsDead());
  EXPECT_TRUE(Object("Crate").ActiveInHierarchy());
  // A collider turned into a trigger would let the crate drop through the floor, which the height
  // check after 60 frames would also show.
  EXPECT_FALSE(Object("Crate").GetComponent<sb::Collider>()->IsTrigger());
  const float y = Object("Crate").GetTransform().Position().y;
  Step(60);
  EXPECT_NEAR(Object("Crate").GetTransform().Position().y, y, 0.05f) << "lying where it was, not sinking";
}

// The gust's angles are radians, turned about z, then x, then y.
TEST(WingsGust, RotationOffsetsAreRadiansAppliedAboutZThenXThenY) {
  const sb::Quat half = WingsAbbility::GustRotation({0, kPi, 0});
  EXPECT_LT(glm::length(half * sb::Vec3(0, 0, 1) - sb::Vec3(0, 0, -1)), 1e-5f) << "half a turn about y";
  EXPECT_LT(glm::length(half * sb::Vec3(0, 1, 0) - sb::Vec3(0, 1, 0)), 1e-5f);
  const sb::Vec3 a(0.3f, -1.1f, 2.0f);
  // The expected values are the product of the single-axis turns y * x * z written out with half
  // angles; the rightmost factor acts first. All three angles are nonzero, so another order would
  // flip the sign of some cross terms and fail.
  const float sx = std::sin(a.x / 2), cx = std::cos(a.x / 2), sy = std::sin(a.y / 2), cy = std::cos(a.y / 2),
              sz = std::sin(a.z / 2), cz = std::cos(a.z / 2);
  const sb::Quat q = WingsAbbility::GustRotation(a);
  EXPECT_NEAR(q.x, sx * cy * cz + sy * sz * cx, 1e-5f);
  EXPECT_NEAR(q.y, sy * cx * cz - sx * sz * cy, 1e-5f);
  EXPECT_NEAR(q.z, sz * cx * cy - sx * sy * cz, 1e-5f);
  EXPECT_NEAR(q.w, cx * cy * cz + sy * sz * sx, 1e-5f);
}

TEST_F(Wings, AGustOffsetByPiAboutYIsReleasedFacingBackwards) {
  // The empty path addresses the root of the wings prefab, where the ability sits. Half a turn
  // about y makes the gust's forward the negative of the wings' forward, so their sum is close to
  // zero.
  Arm(Probe("Target", {0, 0, 3}),
      R"(, {"path": "", "component": "WingsAbbility", "fields": {"_rotationOffset": [0, 3.14159265, 0]}})");
  wings->Attack();
  wings->CompleteAttack();
  const sb::Vec3 forward = wings->GetTransform().Forward();
  EXPECT_LT(glm::length(wings->AttackEffect()->GetTransform().Forward() + forward), 1e-4f);
}

// A touch while turning, and while beating: the attack ends and the wings
// cross-fade into "Idle" at the point of the hero's own flight loop.
TEST_F(Wings, ATouchDuringTheTurnOrTheBeatsReturnsTheWingsToIdleInStepWithTheHero) {
  // Five frames fall inside the 0.4 s turn, and sixty are well into the beating. Each pass arms a
  // new level.
  for (int framesBeforeTouch : {5, 60}) {
    SCOPED_TRACE(framesBeforeTouch);
    Arm(Probe("Target", {0, 0, 3}));
    CountHits("Target");
    wings->Attack();
    Step(framesBeforeTouch);
    EXPECT_EQ(Beating(), framesBeforeTouch > 30);
    Touch();
    EXPECT_FALSE(wings->HasAttack());
    EXPECT_FALSE(Beating());
    ASSERT_TRUE(WingsAnimator().IsInTransition(0));
    EXPECT_TRUE(WingsAnimator().GetNextAnimatorStateInfo(0).IsName("Idle"));
    const int hitsAtTouch = hits["Target"];
    Step(40);  // the cross-fade takes half of the 0.8 s loop
    const sb::AnimatorStateInfo w = WingsAnimator().GetCurrentAnimatorStateInfo(0);
    const sb::AnimatorStateInfo h = HeroAnimator().GetCurrentAnimatorStateInfo(0);
    ASSERT_TRUE(w.IsName("Idle"));
    ASSERT_TRUE(h.IsName("Fly"));
    // The whole part of normalizedTime counts finished loops and the fraction is the place within
    // the loop: 3.25 and 7.25 are the same pose. Only the fractions have to agree.
    EXPECT_NEAR(w.normalizedTime - std::floor(w.normalizedTime), h.normalizedTime - std::floor(h.normalizedTime), 1e-3f);
    EXPECT_EQ(hits["Target"], hitsAtTouch) << "no beat lands while the finger is down";
    world.GetInput().InjectPointerUp();
    Step();
    wings->Attack();
    EXPECT_TRUE(wings->HasAttack()) << "the next poke after the finger is lifted attacks";
  }
}

TEST_F(Wings, SwitchingAnotherAbilityInPutsTheHeroInIdleAndTheShadowStays) {
  Arm(Probe("Target", {0, 0, 3}));
  wings->Attack();
  Step(60);
  wings->CompleteAttack();  // a gust out in the world
  sb::Transform* shadow = wings->Shadow();
  // Destroying the wings does not take the gust along through the hierarchy, because a released
  // gust has no parent; the wings have to remove it themselves. The reference is taken now, as the
  // wings cannot be asked after they are gone.
  sb::Ref<sb::GameObject> gust(&wings->AttackEffect()->GetGameObject());
  sb::Destroy(&wings->GetGameObject());
  Step();
  EXPECT_TRUE(HeroAnimator().GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  ASSERT_TRUE(world.ActiveScene().Find("Hero/Shadow"));
  EXPECT_EQ(&world.ActiveScene().Find("Hero/Shadow")->GetTransform(), shadow);
  EXPECT_TRUE(shadow->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(gust) << "the released gust goes with the wings";
}

TEST_F(Wings, TheHerosDeathShrinksTheWingsAwayAndTheyStrikeNoMore) {
  Arm(Probe("Target", {0, 0, 3}));
  CountHits("Target");
  wings->Attack();
  Step(60);
  ASSERT_TRUE(Beating());
  wings->Hide();
  EXPECT_TRUE(HeroAnimator().GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FALSE(Beating());
  const int hitsAtDeath = hits["Target"];
  // Neither a late beat nor a new attack may strike once the wings are hidden. The 60 frames after
  // Attack are as many as sufficed above to reach the beating.
  wings->CompleteAttack();
  Step(40);
  EXPECT_LT(wings->GetTransform().LocalScale().x, 1e-6f);
  wings->Attack();
  Step(60);
  EXPECT_EQ(hits["Target"], hitsAtDeath);
}

TEST_F(Wings, SwitchedOffAndOnAgainTheWingsStillStrikeOncePerBeat) {
  Arm(Probe("Target", {0, 0, 3}));
  CountHits("Target");
  wings->GetGameObject().SetActive(false);
  wings->GetGameObject().SetActive(true);
  wings->Attack();
  // Goes through the clip's event rather than CompleteAttack, since the subscription is what is
  // tested: listening twice after being switched on again would count two hits for one event.
  WingsAnimator().GetComponent<game::AnimationEventEmmiter>()->Emmit();
  EXPECT_EQ(hits["Target"], 1);
}

TEST_F(Wings, WindEffectsDriftAlongTheirOwnDownAxis) {
  Arm(R"({"name": "Wind", "transform": {"position": [1, 2, 3], "rotation": [90, 0, 0]},
          "components": [{"type": "WindEffectMove", "fields": {"_moveSpeed": 3}}]})");
  // Read after Arm, whose frames have already moved the effect. Turned 90 degrees about x, its
  // down is (0, 0, -1), so 60 frames at speed 3 carry it 3 units along -z; one frame's drift is
  // 0.05, just inside the tolerance.
  const sb::Vec3 start = Object("Wind").GetTransform().Position();
  const sb::Vec3 down = -Object("Wind").GetTransform().Up();
  Step(60);
  EXPECT_LT(glm::length(Object("Wind").GetTransform().Position() - (start + down * 3.0f)), 0.06f);
  EXPECT_GT(std::fabs(down.z), 0.99f) << "turned: its down is not the world's";
}

}  // namespace
}  // namespace fight_test
