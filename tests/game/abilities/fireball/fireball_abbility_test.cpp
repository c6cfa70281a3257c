/*
 * Throws real fireballs from a hero's hands at probes and a crate, and checks volley timing,
 * target choice, hits, misses and the burns that follow. Arm must come first: it builds the level,
 * puts the hands under the hero and gives the hero the ability. A test then calls Attack to gather
 * targets and one of the hand-cast events to launch a volley, and steps frames. Watch collects the
 * fireballs as they appear; the other tests follow a single fireball or wait for a change in the
 * target.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "combat/fight_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/abilities/fireball/burn.h"
#include "game/abilities/fireball/fireball.h"
#include "game/abilities/fireball/fireball_abbility.h"
#include "game/abilities/fireball/fireball_animation_events_emmiter.h"
#include "game/combat/item_abbility_target.h"
#include "game/player/player_controller.h"

namespace fight_test {
namespace {

using game::Fireball;
using game::FireballAbbility;

// The real fireball templates on a hero at the origin facing +z, whose hand
// anchors stand 1.2 up, 0.3 to either side and 0.3 ahead. The clip's
// throws are made by calling the emitter, so each volley starts exactly
// when a test says.
struct Fireballs : FightLevel {
  // The argument holds further scene objects as JSON, separated by commas and without a leading
  // one, since it is joined onto the entry for the hands. An empty string adds nothing.
  void Arm(const std::string& objects) {
    Build(R"({"name": "Hands", "components": [
                {"type": "FireballAnimationEventsEmmiter"},
                {"type": "FireballPosition", "fields": {"_leftHand": {"ref": "Hands/Left"},
                    "_rightHand": {"ref": "Hands/Right"}, "_animationEventsEmmiter": {"ref": "Hands"}}}],
              "children": [{"name": "Left", "transform": {"position": [-0.3, 1.2, 0.3]}},
                           {"name": "Right", "transform": {"position": [0.3, 1.2, 0.3]}}]})" +
          (objects.empty() ? "" : ", " + objects));
    // The hands are built at the top level, where the references to Hands/Left and Hands/Right are
    // written, and only then moved. Passing false keeps their local offsets, which now count from
    // the hero, and their path becomes Hero/Hands.
    Object("Hands").GetTransform().SetParent(&Object("Hero").GetTransform(), false);
    std::string error;
    sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>("prefabs/abilities/fireball.json", &error);
    ASSERT_TRUE(prefab) << error;
    sb::GameObject* go = world.ActiveScene().Instantiate(*prefab, &Object("Hero").GetTransform(), true);
    fireballs = go->GetComponent<FireballAbbility>();
    fireballs->FindPosition();
    Hero().SetAbbility(fireballs);
    Step();  // first frames
  }
  game::PlayerController& Hero() { return Get<game::PlayerController>("Hero"); }
  game::FireballAnimationEventsEmmiter& Hands() { return Get<game::FireballAnimationEventsEmmiter>("Hero/Hands"); }
  double Now() { return sb::Time::TimeSinceStart(); }
  std::vector<Fireball*> Thrown() { return world.ActiveScene().FindObjectsOfType<Fireball>(true); }

  // Steps `frames` frames, noting every fireball the moment it appears.
  struct Throw {
    Fireball* fireball;
    game::AbbilityTarget* target;
    double time;
  };
  // Looks once before the first step, so a fireball launched by the cast itself is noted with the
  // cast's own time; that makes frames + 1 looks for frames steps. Fireballs already in known are
  // skipped, so a second call returns only the new volley.
  std::vector<Throw> Watch(int frames) {
    std::vector<Throw> seen;
    for (int i = 0; i <= frames; ++i) {
      for (Fireball* f : Thrown())
        if (known.insert(f).second) seen.push_back({f, f->Target(), Now()});
      if (i < frames) Step();
    }
    return seen;
  }
  FireballAbbility* fireballs = nullptr;
  std::set<Fireball*> known;
};

TEST_F(Fireballs, EachThrowSendsOneFireballToEveryTargetATenthApartInTheFindersOrder) {
  Arm(Probe("A", {0, 0, 3.5f}) + "," + Probe("B", {2.5f, 0, 2.5f}) + "," + Probe("C", {-2.5f, 0, 2.5f}));
  for (const char* p : {"A", "B", "C"}) Pin(p);
  fireballs->Attack();
  ASSERT_TRUE(fireballs->IsAttackRunning());
  // Taken before the cast, because the volley is expected to go through the targets in exactly
  // this order, at 0, 0.1 and 0.2 seconds.
  const std::vector<game::AbbilityTarget*> order = fireballs->Targets().Enumerate();
  ASSERT_EQ(order.size(), 3u);

  const double cast = Now();
  Hands().OnLeftHandCasted();
  std::vector<Throw> left = Watch(30);
  ASSERT_EQ(left.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(left[i].target, order[i]) << "throw " << i;
    EXPECT_NEAR(left[i].time - cast, 0.1 * static_cast<double>(i), kFrame + 1e-6) << "throw " << i;
  }
  // Each set off from the left hand, straight at its target.
  const sb::Vec3 hand = Object("Hero/Hands/Left").GetTransform().Position();
  // A loose bound: a fireball covers about 4 units in 60 frames, so about 2 in the 30 watched
  // here.
  EXPECT_LT(glm::distance(left[0].fireball->GetTransform().Position(), hand), 3.5f);

  Hands().OnRightHandCasted();
  std::vector<Throw> right = Watch(30);
  ASSERT_EQ(right.size(), 3u) << "the other hand throws a volley of its own";
}

TEST_F(Fireballs, AfterTheFirstVolleyOnlyTargetsWithinTheForgetDistanceCount) {
  // With 1000 health neither probe can die from the volleys, so a target missing from the second
  // one was dropped for its distance alone.
  Arm(Probe("Near", {0, 0, 3.5f}, 1000) + "," + Probe("Far", {0, 0, 6.5f}, 1000));
  Pin("Near");
  Pin("Far");
  fireballs->Attack();
  Hands().OnLeftHandCasted();
  std::vector<Throw> first = Watch(20);
  ASSERT_EQ(first.size(), 2u) << "6.5 away is in the finder's reach of 8";

  Hands().OnRightHandCasted();
  std::vector<Throw> second = Watch(20);
  // Near at 3.5 stays and Far at 6.5 is dropped, so the forget distance lies between the two,
  // below the finder's reach.
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].target, &Get("Near"));

  // The only target that counts dies: the attack ends though Far stands on.
  Get("Near").dead = true;
  Step();
  EXPECT_FALSE(fireballs->IsAttackRunning());
  EXPECT_FALSE(fireballs->Targets().IsBound());
}

TEST_F(Fireballs, AFireballHitsOnceWithinOneUnitOfTheTargetsPositionNotOnContact) {
  Arm(Probe("Target", {0, 0, 7}));
  Pin("Target");
  fireballs->Attack();
  Hands().OnLeftHandCasted();
  // The first fireball exists as soon as the cast returns, so no step is needed before fetching
  // it.
  Fireball* f = Thrown().at(0);
  // Distance is measured to the probe's position on the ground. The hand is 1.2 up, so a level
  // flight would never come within 1; the fireball has to descend towards this point.
  const sb::Vec3 feet(0, 0, 7);
  float before = glm::distance(f->GetTransform().Position(), feet);
  // Each pass checks that nothing has been hit while the fireball is still active, then steps. The
  // hit switches the fireball off and so ends the loop.
  while (f->GetGameObject().ActiveSelf() && before > 0) {
    before = glm::distance(f->GetTransform().Position(), feet);
    EXPECT_EQ(Get("Target").attacks, 0) << "no hit " << before << " away";
    Step();
  }
  const float at = glm::distance(f->GetTransform().Position(), feet);
  EXPECT_LE(at, 1.0f);
  // The lower bound allows for one frame of travel at up to 6 units a second, since the fireball
  // can cross the limit in the middle of a frame.
  EXPECT_GT(at, 1.0f - 6 * kFrame - 1e-4f) << "hit on the frame it came within the template's 1, not at the box's face";
  EXPECT_EQ(Get("Target").attacks, 1);
  EXPECT_NEAR(Get("Target").Health(), 90, 1) << "the template's damage of 10";
  EXPECT_FALSE(f->GetGameObject().ActiveSelf());
}

TEST_F(Fireballs, AFireballWhoseTargetDiedFirstStopsItsFlameAndDriftsToItsFarPointHittingNothing) {
  Arm(Probe("Target", {0, 0, 7.5f}));
  Pin("Target");
  fireballs->Attack();
  Hands().OnLeftHandCasted();
  Fireball* f = Thrown().at(0);
  // A few frames of flight leave the fireball well short of the target, so the death finds it
  // still on its way.
  Step(5);
  Get("Target").dead = true;  // another fireball got there first
  Step();
  ASSERT_TRUE(f->HasFailed());
  EXPECT_TRUE(f->GetGameObject().ActiveSelf()) << "a miss is left in the scene";
  EXPECT_FALSE(f->Particle()->IsEmitting());
  const sb::Vec3 from = f->GetTransform().Position();
  // The far point is counted from the world origin, not from the fireball, so the expected heading
  // below is far - from and not simply the forward vector.
  const sb::Vec3 far = f->GetTransform().Forward() * Fireball::kFailedFlightDistance;
  Step(60);
  const sb::Vec3 moved = f->GetTransform().Position() - from;
  EXPECT_NEAR(glm::length(moved), 4.0f, 0.15f) << "at the fireball's own speed";
  EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(far - from)), 0.999f)
      << "towards 100 units from the world origin along its forward";
  EXPECT_EQ(Get("Target").attacks, 0);
}

TEST_F(Fireballs, ASurvivorIsShovedAwayAndSetBurningAndASecondHitRestartsTheOneBurn) {
  // The probe is left unpinned here, unlike in the neighbouring tests, so that the shove can be
  // seen: 3.5 + 1.2 = 4.7.
  Arm(Probe("Target", {0, 0, 3.5f}, 1000));
  fireballs->Attack();
  Hands().OnLeftHandCasted();
  // StepUntil gives a number in this fixture, and the tests take a negative one to mean that the
  // condition was not met within the given frames.
  ASSERT_GE(StepUntil([&] { return Get("Target").attacks == 1; }, 60), 0);
  Step(12);
  EXPECT_NEAR(Object("Target").GetTransform().Position().z, 4.7f, 0.05f) << "shoved 1.2 away from the hero";
  // Counts all burns on the target, since looking up a single component would not reveal a second
  // one stacked on top.
  auto burns = [&] { return Object("Target").GetComponents<game::Burn>().size(); };
  ASSERT_EQ(burns(), 1u);
  game::Burn* burn = Object("Target").GetComponent<game::Burn>();
  EXPECT_TRUE(burn->IsBurning());
  EXPECT_EQ(burn->Mover(), nullptr) << "no enemy, no panic run";
  ASSERT_NE(burn->Flame(), nullptr);
  EXPECT_TRUE(burn->Flame()->IsEmitting());
  EXPECT_TRUE(burn->Flame()->GetTransform().IsChildOf(Object("Target").GetTransform()));

  Hands().OnRightHandCasted();
  ASSERT_GE(StepUntil([&] { return Get("Target").attacks == 2; }, 60), 0);
  Step();
  EXPECT_EQ(burns(), 1u) << "restarted, not stacked";
  EXPECT_EQ(Object("Target").GetComponent<game::Burn>(), burn);
}

TEST_F(Fireballs, AKillByAFireballCallsDieWithTheAbilityAndSetsNothingBurning) {
  // Damage is 10 give or take 1, so 8 health is gone at the first hit even at the low end of 9.
  Arm(Probe("Victim", {0, 0, 5}, 8));
  Pin("Victim");
  fireballs->Attack();
  Hands().OnLeftHandCasted();
  ASSERT_GE(StepUntil([&] { return Get("Victim").dies > 0; }, 60), 0);
  // The credit goes to the ability, not to the single fireball that landed.
  EXPECT_EQ(Get("Victim").lastKiller, fireballs);
  EXPECT_EQ(Object("Victim").GetComponent<game::Burn>(), nullptr);
  Step();
  EXPECT_FALSE(fireballs->IsAttackRunning()) << "no living target left";
}

TEST_F(Fireballs, WalkingEndsTheAttackAtOnceWhileThrownFireballsFlyOnAndHit) {
  Arm(Probe("Target", {0, 0, 7.5f}));
  Pin("Target");
  fireballs->Attack();
  Hands().OnLeftHandCasted();
  Step(2);
  // The finger goes down and is not lifted again in this test, which is why the Attack at the end
  // is refused as well.
  world.GetInput().InjectPointerDown({200, 200});
  Step();
  EXPECT_FALSE(fireballs->IsAttackRunning());
  EXPECT_TRUE(fireballs->Targets().IsBound()) << "kept for a throw still on its way";
  ASSERT_GE(StepUntil([&] { return Get("Target").attacks == 1; }, 120), 0) << "the thrown one hits";
  fireballs->Attack();
  EXPECT_FALSE(fireballs->IsAttackRunning()) << "no attack while the finger is down";
}

TEST_F(Fireballs, TheGlowsRideTheHandsAndTheHerosDeathStopsThemWithoutEndingTheAttack) {
  Arm(Probe("Target", {0, 0, 4}, 1000));
  Pin("Target");
  // Each glow is expected to be the first child of its hand anchor, so another child placed before
  // it would break this lookup.
  auto glowOn = [&](const char* hand) {
    return Object(hand).GetTransform().Children().at(0)->GetGameObject().GetComponent<sb::ParticleSystem>();
  };
  sb::ParticleSystem* left = glowOn("Hero/Hands/Left");
  sb::ParticleSystem* right = glowOn("Hero/Hands/Right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NEAR(left->GetTransform().LocalPosition().y, -0.04f, 1e-5f) << "the template's offset";
  EXPECT_TRUE(left->IsEmitting());
  fireballs->Attack();
  // Hide is called directly and the hero is not killed, so the test covers what the ability does
  // once hidden.
  fireballs->Hide();
  EXPECT_FALSE(left->IsEmitting());
  EXPECT_FALSE(right->IsEmitting());
  EXPECT_TRUE(fireballs->IsAttackRunning()) << "the attack waits on for its targets";
  Get("Target").dead = true;
  Step();
  ASSERT_FALSE(fireballs->IsAttackRunning());
  // The target is made to live again so that a lack of targets cannot be what refuses the next
  // attack; only the earlier Hide can.
  Get("Target").dead = false;
  fireballs->Attack();
  EXPECT_FALSE(fireballs->IsAttackRunning()) << "a dead hero starts no new attack";
}

// The crate of the levels, on a floor: it survives a hit, burns where it
// lies and ends up lying dead when the fire finishes it.
TEST_F(Fireballs, ACrateThatSurvivesBurnsInPlaceAndATickThatKillsLeavesItLyingDead) {
  // The floor is 1 thick and centred at -0.5, so its top lies at height 0.
  Arm(R"({"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
          "components": [{"type": "BoxCollider", "fields": {"_size": [30, 1, 30]}}]},
         {"prefab": "prefabs/items/crate.json", "name": "Crate", "transform": {"position": [0, 0.5, 4]}})");
  auto& crate = Get<game::ItemAbbilityTarget>("Crate");
  // The hit leaves 3 to 5 health: 3 falls to a single tick, while 4 or 5 take two. Health above 11
  // is what guarantees that the hit alone cannot kill.
  crate.SetHealth(14);  // a fireball's 10 +- 1, then a tick or two of 3
  fireballs->Attack();
  Hands().OnLeftHandCasted();
  ASSERT_GE(StepUntil([&] { return crate.Health() < 14; }, 60), 0);
  ASSERT_GT(crate.Health(), 0);
  Step();
  game::Burn* burn = Object("Crate").GetComponent<game::Burn>();
  ASSERT_NE(burn, nullptr);
  EXPECT_EQ(burn->Mover(), nullptr);
  // Long enough for the second tick, should the hit have left more than 3 health.
  ASSERT_GE(StepUntil([&] { return crate.IsDead(); }, 200), 0);
  EXPECT_EQ(crate.Health(), 0);
  EXPECT_TRUE(Object("Crate").ActiveSelf()) << "it lies where it burnt";
  EXPECT_FALSE(crate.Collider()->IsTrigger()) << "and stays solid";
  Step();
  EXPECT_EQ(Object("Crate").GetComponent<game::Burn>(), nullptr);
}

}  // namespace
}  // namespace fight_test
