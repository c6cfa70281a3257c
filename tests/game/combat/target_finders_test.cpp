/*
 * Checks which targets the two finders report around the hero. Small levels place probes inside
 * and outside the angle window, behind walls, on child objects or in the path of a box sweep, and
 * the tests compare the names found. A finder's answer is a query and not a stored list, so it
 * follows the scene each time it is walked through. Whether a target is dead does not matter to
 * the finder; whether it is claimed does.
 */
#include <gtest/gtest.h>

#include "combat/fight_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/layers.h"
#include "game/combat/overlap_box_target_finder.h"
#include "game/combat/sphere_overlap_target_finder.h"

namespace fight_test {
namespace {

using game::SphereOverlapTargetFinder;

// Layer names resolve only once the layers are loaded, so this has to be called after SetUp.
sb::LayerMask Mask(std::initializer_list<const char*> names) {
  sb::LayerMask m;
  for (const char* n : names) m = m | sb::LayerMask::Of(sb::Layers::NameToLayer(n));
  return m;
}

// Angles are measured on the ground plane, positive to the hero's left. With forward +z, {5, 3, 5}
// has equal x and z, which makes 45 degrees to the right, so -45.
TEST(ViewAngle, SignsAndBoundsSeenFromTheHero) {
  struct Case {
    sb::Vec3 forward;
    sb::Vec3 point;
    float expected;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, 5}, 0},     {{0, 0, 1}, {5, 0, 0}, -90},  // +x is the hero's right
      {{0, 0, 1}, {-5, 0, 0}, 90},   {{0, 0, 1}, {0, 0, -5}, 180},
      {{0, 0, 1}, {5, 3, 5}, -45},   {{0, 0, 1}, {-5, -2, 5}, 45},  // height does not count
      {{1, 0, 0}, {0, 0, -4}, -90},  {{1, 0, 0}, {4, 0, 0}, 0},
      {{0, 0, 1}, {0, 7, 0}, 0},  // straight above: no direction at all
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SphereOverlapTargetFinder::ViewAngle(sb::Vec3(0), c.forward, c.point), c.expected, 1e-3f)
        << c.point.x << "," << c.point.z;
}

struct Finders : FightLevel {
  SphereOverlapTargetFinder& Sphere(float radius, float minAngle = -180, float maxAngle = 180,
                                    sb::LayerMask walls = Mask({"Walls"})) {
    // Every call adds another finder to the hero, so one test can compare several windows or wall
    // masks on the same scene.
    auto* f = Object("Hero").AddComponent<SphereOverlapTargetFinder>();
    f->Set(sb::Vec3(0, 1, 0), radius, minAngle, maxAngle, Mask({"Enemy", "Items"}), walls);
    f->SetPlayer(&Object("Hero").GetTransform());
    return *f;
  }
  std::vector<std::string> Names(const game::AbbilityTargets& targets) {
    std::vector<std::string> names;
    for (game::AbbilityTarget* t : targets) names.push_back(t->GetGameObject().Name());
    // Sorted so that tests do not depend on the order in which physics returns colliders; expected
    // lists must be alphabetical.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Finders, AngleWindowIsInclusiveOnBothSides) {
  Build(Probe("Ahead", {0, 0, 4}) + "," + Probe("Right45", {3, 0, 3}, 100, "Enemy", 0.2f) + "," +
        Probe("Left45", {-3, 0, 3}, 100, "Enemy", 0.2f) + "," + Probe("Right", {4, 0, 0}) + "," +
        Probe("Behind", {0, 0, -4}));
  Step();
  // The two side probes stand at exactly 45 degrees, so an exclusive bound on either side would
  // lose one of them. At distance 4.24 they are well within the radius of 6.
  EXPECT_EQ(Names(Sphere(6, -45, 45).Find()), (std::vector<std::string>{"Ahead", "Left45", "Right45"}));
  EXPECT_EQ(Names(Sphere(6).Find()), (std::vector<std::string>{"Ahead", "Behind", "Left45", "Right", "Right45"}));
  EXPECT_EQ(Names(Sphere(6, -180, -90).Find()), (std::vector<std::string>{"Right"}))
      << "behind reads +180, never -180";
}

TEST_F(Finders, WallsOnTheWallsLayerHideTargetsOthersDoNot) {
  // The wall spans x from -2 to 2 at z 2.5, across the line to Hidden but clear of the one to
  // Open.
  Build(Probe("Hidden", {0, 0, 5}) + "," + Wall("Wall", {0, 1, 2.5f}, {4, 3, 0.3f}) + "," + Probe("Open", {-4, 0, 0}));
  Step();
  EXPECT_EQ(Names(Sphere(7).Find()), (std::vector<std::string>{"Open"}));
  // With only Ground in the wall mask, the same wall no longer blocks the view.
  EXPECT_EQ(Names(Sphere(7, -180, 180, Mask({"Ground"})).Find()), (std::vector<std::string>{"Hidden", "Open"}));
}

TEST_F(Finders, OnlyTheCollidersOwnObjectCountsAndClaimedTargetsAreSkipped) {
  Build(Probe("Claimed", {0, 0, 3}) + "," + R"({"name": "Parent", "transform": {"position": [2, 0, 2]},
        "components": [{"type": "ProbeTarget"}],
        "children": [{"name": "Limb", "layer": "Enemy",
          "components": [{"type": "BoxCollider", "fields": {"_size": [1, 1, 1]}}]}]},
      {"name": "Zone", "layer": "Enemy", "transform": {"position": [-2, 0, 2]},
        "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [1, 1, 1]}},
                       {"type": "ProbeTarget"}]})");
  Get("Claimed").claimed = true;
  Step();
  EXPECT_TRUE(Names(Sphere(6).Find()).empty()) << "claimed, on a child, and on a trigger: none counts";
  // Releasing the claim brings back that target alone, so the limb and the trigger zone were left
  // out for reasons of their own.
  Get("Claimed").claimed = false;
  EXPECT_EQ(Names(Sphere(6).Find()), (std::vector<std::string>{"Claimed"}));
}

TEST_F(Finders, EachEnumerationOfOneAnswerRunsAFreshQuery) {
  Build(Probe("Near", {0, 0, 3}) + "," + Probe("Walker", {0, 0, 20}));
  Step();
  game::AbbilityTargets answer = Sphere(6).Find();
  EXPECT_EQ(Names(answer), (std::vector<std::string>{"Near"}));
  // The move from z 20 puts Walker about 4.1 away, inside the radius. No frame is stepped, so the
  // answer itself must look again.
  Object("Walker").GetTransform().SetPosition({1, 0, 4});
  EXPECT_EQ(Names(answer), (std::vector<std::string>{"Near", "Walker"}));
  Get("Near").dead = true;
  EXPECT_EQ(answer.Count(), 2) << "dead targets are the abilities' business";
  EXPECT_EQ(answer.Where([](game::AbbilityTarget* t) { return !t->IsDead(); }).Count(), 1);
}

// Inside overlaps the box at its start, Ahead lies on the path, Beyond is past the reach of 6 and
// Aside is off to the side.
TEST_F(Finders, BoxSweepFindsWhatItStartsInsideAndWhatLiesAhead) {
  Build(Probe("Inside", {0, 0, 0.5f}) + "," + Probe("Ahead", {0, 0, 5}) + "," + Probe("Beyond", {0, 0, 9}) + "," +
        Probe("Aside", {4, 0, 3}));
  Step();
  auto* box = Object("Hero").AddComponent<game::OverlapBoxTargetFinder>();
  box->Set(sb::Vec3(0, 1, 0), sb::Vec3(1, 1, 0.5f), 6, Mask({"Enemy"}));
  EXPECT_EQ(Names(box->Find()), (std::vector<std::string>{"Ahead", "Inside"}));
  EXPECT_EQ(box->Hits().size(), 2u);

  // The offset stays in world axes while the sweep turns with the finder.
  Object("Hero").GetTransform().SetEulerAngles({0, 90, 0});
  // Turned by 90 degrees the sweep runs along +x, so Ahead drops out. Inside still overlaps the
  // start, and Aside, at z 3, is found only once it moves onto the new path.
  EXPECT_EQ(Names(box->Find()), (std::vector<std::string>{"Inside"}));
  Object("Aside").GetTransform().SetPosition({4, 0, 0});
  EXPECT_EQ(Names(box->Find()), (std::vector<std::string>{"Aside", "Inside"}));
}

}  // namespace
}  // namespace fight_test
