/*
 * Checks what the physics world answers to raycasts, overlap queries and box sweeps: who is hit,
 * at what distance, and in which order. Tests place boxes and balls through the fixture's helpers,
 * query, and compare names, distances or plain hit-or-miss. Several of them change a transform, a
 * layer or a collider and query again without a step in between, so the query itself has to take
 * in the pending change. The rule on hitting triggers is static state, which the fixture sets
 * before each test and puts back afterwards.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

class QueriesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    Layers::Reset();
    PhysicsSettings::SetQueriesHitTriggers(true);
  }
  void TearDown() override { PhysicsSettings::SetQueriesHitTriggers(true); }

  // Sorted, so comparing with this list checks who was found but not in which order. The version
  // for hits below keeps the query's order.
  static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->GetGameObject().Name());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->GetGameObject().Name());
    return out;
  }
};

TEST_F(QueriesTest, RaycastReportsTheClosestColliderWithPointNormalAndDistance) {
  Box("Near", Vec3(0, 0, 5));
  Box("Far", Vec3(0, 0, 9));
  RaycastHit hit;
  // The direction has length 2, yet the distance must come out in world units: Near's face lies at
  // 5 - 0.5 = 4.5. Measured in lengths of the given direction it would be 2.25.
  ASSERT_TRUE(Physics().Raycast(Vec3(0), Vec3(0, 0, 2), hit, 100));
  EXPECT_EQ(hit.collider->GetGameObject().Name(), "Near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.point - Vec3(0, 0, 4.5f)), 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // The face at 4.5 lies past a reach of 4. The hit still holds Near from the call above, so the
  // null collider shows that a miss clears it.
  EXPECT_FALSE(Physics().Raycast(Vec3(0), Vec3(0, 0, 1), hit, 4)) << "too short";
  EXPECT_EQ(hit.collider, nullptr);
}

TEST_F(QueriesTest, RaycastHonoursMasksAndTheTriggerRule) {
  GameObject& wall = Box("Wall", Vec3(0, 0, 3));
  wall.SetLayer(11);
  wall.GetComponent<Collider>()->SetEnabled(false);
  wall.GetComponent<Collider>()->SetEnabled(true);
  GameObject& zone = Box("Zone", Vec3(0, 0, 1.5f));
  zone.GetComponent<Collider>()->SetIsTrigger(true);
  Box("Back", Vec3(0, 0, 6));

  struct Case {
    LayerMask mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expected;
  };
  // Along the ray the near faces come at z = 1 (Zone), 2.5 (Wall) and 5.5 (Back), and the first
  // that passes both filters wins. With layer 0 and triggers ignored, Zone drops out as a trigger
  // and Wall by its layer 11, which leaves Back. An explicit Collide or Ignore outranks the global
  // setting, as the first two rows show.
  const Case cases[] = {
      {LayerMask::All(), QueryTriggerInteraction::Collide, false, "Zone"},
      {LayerMask::All(), QueryTriggerInteraction::Ignore, true, "Wall"},
      {LayerMask::All(), QueryTriggerInteraction::UseGlobal, true, "Zone"},
      {LayerMask::All(), QueryTriggerInteraction::UseGlobal, false, "Wall"},
      {LayerMask::Of(0), QueryTriggerInteraction::Ignore, true, "Back"},
      {LayerMask::Of(11), QueryTriggerInteraction::Collide, true, "Wall"},
      {LayerMask{0}, QueryTriggerInteraction::Collide, true, ""},
  };
  for (const Case& c : cases) {
    PhysicsSettings::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    Physics().Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100, c.mask, c.triggers);
    EXPECT_EQ(hit.collider ? hit.collider->GetGameObject().Name() : "", c.expected)
        << "mask " << c.mask.bits << " rule " << static_cast<int>(c.triggers);
  }
}

TEST_F(QueriesTest, AColliderOnAChildObjectReportsTheChild) {
  GameObject& enemy = scene.CreateObject("Enemy");
  enemy.GetTransform().SetPosition(Vec3(0, 0, 5));
  Rigidbody* rb = enemy.AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  enemy.AddComponent<BoxCollider>();
  GameObject& head = scene.CreateObject("Head", &enemy.GetTransform());
  head.GetTransform().SetLocalPosition(Vec3(0, 2, 0));
  head.AddComponent<SphereCollider>();

  RaycastHit hit;
  ASSERT_TRUE(Physics().Raycast(Vec3(0, 2, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->GetGameObject().Name(), "Head");
  // Head has no Rigidbody of its own: its collider belongs to the parent's body, so the hit names
  // the child but gives back the parent's body.
  EXPECT_EQ(hit.GetRigidbody(), rb);
  ASSERT_TRUE(Physics().Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->GetGameObject().Name(), "Enemy");

  std::vector<Collider*> found;
  Physics().OverlapSphere(Vec3(0, 2, 5), 0.2f, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
  EXPECT_EQ(Names(found), std::vector<std::string>{"Head"});

  std::vector<RaycastHit> hits;
  Physics().BoxCastAll(Vec3(0, 2, 0), Vec3(0.2f), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 10, LayerMask::All(),
                       QueryTriggerInteraction::Ignore, hits);
  EXPECT_EQ(Names(hits), std::vector<std::string>{"Head"});
}

TEST_F(QueriesTest, QueriesSeeObjectsMovedSinceTheLastStep) {
  GameObject& box = Box("Mover", Vec3(0, 0, 50));
  RaycastHit hit;
  EXPECT_FALSE(Physics().Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
  box.GetTransform().SetPosition(Vec3(0, 0, 5));
  EXPECT_TRUE(Physics().Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
}

TEST_F(QueriesTest, AQueryOfSomeLayersLeavesTheOthersMovesToALaterQueryThatStillSeesThem) {
  constexpr int kA = 8, kB = 9;
  GameObject& a = Box("A", Vec3(0, 0, 50));
  GameObject& b = Box("B", Vec3(3, 0, 50));
  a.SetLayer(kA);
  b.SetLayer(kB);
  // A body whose colliders sit on child objects of both layers.
  GameObject& rig = scene.CreateObject("Rig");
  rig.GetTransform().SetPosition(Vec3(-3, 0, 50));
  rig.AddComponent<Rigidbody>()->SetIsKinematic(true);
  Box("RigA", Vec3(-3, 0, 50), Vec3(1), &rig.GetTransform()).SetLayer(kA);
  Box("RigB", Vec3(-3, 0, 51), Vec3(1), &rig.GetTransform()).SetLayer(kB);
  // After this step the colliders are known at z = 50 or just behind. The rays below reach 20, so
  // an answer from an old position reads as nothing.
  Steps(1);
  auto first = [&](Vec3 from, int layer) {
    RaycastHit hit;
    return Physics().Raycast(from, Vec3(0, 0, 1), hit, 20, LayerMask::Of(layer)) ? hit.collider->GetGameObject().Name()
                                                                                  : std::string("nothing");
  };
  a.GetTransform().SetPosition(Vec3(0, 0, 5));
  b.GetTransform().SetPosition(Vec3(3, 0, 5));
  rig.GetTransform().SetPosition(Vec3(-3, 0, 5));
  EXPECT_EQ(first(Vec3(0), kA), "A");
  EXPECT_EQ(first(Vec3(-3, 0, 0), kA), "RigA") << "the body moved for its collider of the layer";
  EXPECT_EQ(first(Vec3(3, 0, 0), kB), "B") << "left waiting by the first ray, found by the second";
  EXPECT_EQ(first(Vec3(-3, 0, 0), kB), "RigB");

  b.GetTransform().SetPosition(Vec3(0, 0, 3));
  EXPECT_EQ(first(Vec3(0), kA), "A") << "B waits on its layer";
  // B's last move has met neither a step nor a ray on its own layer. This ray must apply the new
  // layer and the waiting position together: B's face at 2.5 then comes before A's at 4.5.
  b.SetLayer(kA);
  EXPECT_EQ(first(Vec3(0), kA), "B") << "a layer changed while waiting counts as it is now";
  b.SetLayer(kB);
  b.GetTransform().SetPosition(Vec3(0, 0, 1));
  EXPECT_EQ(first(Vec3(0), kA), "A");
  Steps(1);
  std::vector<Collider*> found;
  Physics().OverlapSphere(Vec3(0, 0, 1), 0.1f, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
  EXPECT_EQ(Names(found), std::vector<std::string>{"B"}) << "the step brought everything up to date";
}

TEST_F(QueriesTest, ARaySeesLayersAndCollidersChangeWhereNothingMoves) {
  constexpr int kA = 8, kB = 9;
  // A crowd on another layer between the ray and its targets, so that rays
  // of one layer have subtrees to pass over.
  for (int i = 0; i < 40; ++i)
    Box("Crowd", Vec3(static_cast<float>(i % 8) - 4, 0, 2 + static_cast<float>(i / 8)), Vec3(0.4f)).SetLayer(kB);
  GameObject& wall = Box("Wall", Vec3(10, 0, 12));
  wall.SetLayer(kA);
  GameObject& rig = scene.CreateObject("Rig");
  rig.GetTransform().SetPosition(Vec3(0, 0, 12));
  rig.AddComponent<Rigidbody>()->SetIsKinematic(true);
  Box("RigB", Vec3(0, 0, 12), Vec3(1), &rig.GetTransform()).SetLayer(kB);
  Steps(1);
  auto first = [&](Vec3 from, int layer) {
    RaycastHit hit;
    return Physics().Raycast(from, Vec3(0, 0, 1), hit, 30, LayerMask::Of(layer)) ? hit.collider->GetGameObject().Name()
                                                                                  : std::string("nothing");
  };
  EXPECT_EQ(first(Vec3(10, 0, 0), kA), "Wall");
  EXPECT_EQ(first(Vec3(0, 0, 8), kA), "nothing") << "the rig's only collider is on the other layer";
  EXPECT_EQ(first(Vec3(0, 0, 0), kB), "Crowd");
  // Only the layer changes here: no transform moves and no step runs, so the change itself has to
  // reach whatever lets a ray pass over objects of other layers.
  wall.SetLayer(kB);
  EXPECT_EQ(first(Vec3(10, 0, 0), kA), "nothing") << "the wall left the layer";
  EXPECT_EQ(first(Vec3(10, 0, 0), kB), "Wall");
  Box("RigA", Vec3(0, 0, 11), Vec3(1), &rig.GetTransform()).SetLayer(kA);
  EXPECT_EQ(first(Vec3(0, 0, 8), kA), "RigA") << "a collider of the layer joined the body";
  Steps(1);
  EXPECT_EQ(first(Vec3(0, 0, 8), kA), "RigA");
  EXPECT_EQ(first(Vec3(0, 0, 8), kB), "RigB");
}

TEST_F(QueriesTest, BoxCastAllFindsCollidersOverlappingAtItsStartAndAlongTheSweep) {
  Box("Inside", Vec3(0.3f, 0, 0.2f), Vec3(0.5f));
  Box("Ahead", Vec3(0, 0, 4));
  Box("Further", Vec3(0, 0, 7));
  Box("Beyond", Vec3(0, 0, 20));
  Box("Aside", Vec3(5, 0, 4));
  GameObject& zone = Box("Zone", Vec3(0, 0, 2));
  zone.GetComponent<Collider>()->SetIsTrigger(true);

  std::vector<RaycastHit> hits;
  // The box is given by half extents, so its front starts at z = 1. Ahead's face at 3.5 gives a
  // distance of 2.5 and Further's at 6.5 gives 5.5, while Beyond's at 19.5 is past the sweep of 8.
  // Aside begins at x = 4.5, outside the half width of 1.
  int n = Physics().BoxCastAll(Vec3(0), Vec3(1), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 8, LayerMask::All(),
                               QueryTriggerInteraction::Ignore, hits);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Inside", "Ahead", "Further"}));
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-5f) << "start overlaps face back along the sweep";
  EXPECT_NEAR(hits[1].distance, 2.5f, 0.05f);

  // The same vector is passed again. Four hits and not seven means the call replaces what the
  // first one left there.
  Physics().BoxCastAll(Vec3(0), Vec3(1), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 8, LayerMask::All(),
                       QueryTriggerInteraction::Collide, hits);
  EXPECT_EQ(hits.size(), 4u) << "the trigger counts when asked for";
}

TEST_F(QueriesTest, BoxCastAllTurnsTheBoxWithItsOrientation) {
  // Side covers x from 2.5 to 3.5. Turned 90 degrees about y, the half length of 4 lies along x
  // and the sweep meets it; unturned, the box extends only 0.1 to each side and passes by.
  Box("Side", Vec3(3, 0, 2));
  std::vector<RaycastHit> hits;
  // A long thin box, turned so that its long side reaches x = 3.5.
  Physics().BoxCastAll(Vec3(0), Vec3(0.1f, 0.1f, 4), Vec3(0, 0, 1), QuatFromEuler(Vec3(0, 90, 0)), 3,
                       LayerMask::All(), QueryTriggerInteraction::Ignore, hits);
  EXPECT_EQ(Names(hits), std::vector<std::string>{"Side"});
  Physics().BoxCastAll(Vec3(0), Vec3(0.1f, 0.1f, 4), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 3, LayerMask::All(),
                       QueryTriggerInteraction::Ignore, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(QueriesTest, OverlapSphereReportsTouchingCollidersOnly) {
  // The query sphere has radius 1: Touching begins at 1.4 - 0.5 = 0.9, inside it, and Apart at 1.6
  // - 0.5 = 1.1, outside.
  Ball("Touching", Vec3(1.4f, 0, 0), 0.5f);
  Ball("Apart", Vec3(1.6f, 0, 0), 0.5f);
  Box("Mask", Vec3(0, 0, 1)).SetLayer(9);
  scene.Find("Mask")->GetComponent<Collider>()->SetEnabled(false);
  scene.Find("Mask")->GetComponent<Collider>()->SetEnabled(true);
  GameObject& zone = Ball("Zone", Vec3(0, 1.2f, 0), 0.5f);
  zone.GetComponent<Collider>()->SetIsTrigger(true);

  std::vector<Collider*> found;
  Physics().OverlapSphere(Vec3(0), 1, LayerMask::Of(0), QueryTriggerInteraction::Ignore, found);
  EXPECT_EQ(Names(found), std::vector<std::string>{"Touching"});
  Physics().OverlapSphere(Vec3(0), 1, LayerMask::All(), QueryTriggerInteraction::Collide, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Mask", "Touching", "Zone"}));
}


// Game code takes the first hits of a query, so who they are must not hang
// on how the broadphase's trees were grown: the same colliders, brought to
// the same places by different histories (moved in another order, parked
// and back, some still moving, some at rest), answer in the order they came
// into the world.
TEST_F(QueriesTest, MultiHitQueriesAnswerInTheOrderCollidersCameIntoTheWorldWhateverTheirHistory) {
  constexpr int kCount = 8;
  struct History {
    const char* name;
    // Indices of the balls in the order they are moved. Where a ball ends up depends on its index
    // alone, so the histories differ only in how they get there.
    int moveOrder[kCount];
    int parked;  // switched off and on again after it moved in, or -1
    bool settle;  // steps enough for the broadphase to put them to rest
  };
  const History histories[] = {
      {"in order", {0, 1, 2, 3, 4, 5, 6, 7}, -1, false},
      {"reversed", {7, 6, 5, 4, 3, 2, 1, 0}, -1, false},
      {"interleaved and settled", {3, 7, 0, 5, 1, 6, 2, 4}, 2, true},
      {"reversed, one parked", {7, 6, 5, 4, 3, 2, 1, 0}, 5, false},
  };
  const std::vector<std::string> created = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
  std::vector<std::pair<std::string, float>> firstSwept;
  for (const History& h : histories) {
    std::vector<GameObject*> balls;
    // Created in the same order for each history, since that is the order the answers must follow.
    // They start at x = 100 to 170, out of reach of the queries below.
    for (int i = 0; i < kCount; ++i) balls.push_back(&Ball(created[i], Vec3(100.0f + 10.0f * i, 0, 0), 0.4f));
    Physics().SyncTransforms();
    for (int i : h.moveOrder) {
      // Each on its own place in a row across the query, each moved after a sync so the trees regroup.
      balls[i]->GetTransform().SetPosition(Vec3(0.5f * i - 1.75f, 0, 0));
      Physics().SyncTransforms();
    }
    // The sync falls while the ball is off, so switching it back on is a change of its own. The
    // ball must still be answered in its old rank, not last.
    if (h.parked >= 0) {
      balls[h.parked]->GetComponent<Collider>()->SetEnabled(false);
      Physics().SyncTransforms();
      balls[h.parked]->GetComponent<Collider>()->SetEnabled(true);
    }
    if (h.settle) Steps(4);

    std::vector<Collider*> found;
    Physics().OverlapSphere(Vec3(0), 3, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
    // Gathered by hand, because Names sorts colliders by name and the order of the answer is the
    // very thing under test.
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->GetGameObject().Name());
    EXPECT_EQ(names, created) << h.name << ": OverlapSphere";
    Physics().OverlapBox(Vec3(0), Vec3(3, 1, 1), Quat(1, 0, 0, 0), LayerMask::All(),
                         QueryTriggerInteraction::Ignore, found);
    names.clear();
    for (Collider* c : found) names.push_back(c->GetGameObject().Name());
    EXPECT_EQ(names, created) << h.name << ": OverlapBox";
    // A row across the sweep is met at about one distance by all (the casts' own rounding orders them), the
    // same way whatever the history; from inside the row, all overlap at the start.
    std::vector<RaycastHit> hits;
    // The box's front starts at z = -4.8 and the balls' near sides lie at -0.4, so the distances
    // come out around 4.4. The half width of 3 covers the whole row, which ends at 2.15 on either
    // side.
    Physics().BoxCastAll(Vec3(0, 0, -5), Vec3(3, 0.2f, 0.2f), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 10, LayerMask::All(),
                         QueryTriggerInteraction::Ignore, hits);
    std::vector<std::pair<std::string, float>> swept;
    for (const RaycastHit& hit : hits) swept.emplace_back(hit.collider->GetGameObject().Name(), hit.distance);
    EXPECT_EQ(swept.size(), created.size()) << h.name;
    if (firstSwept.empty()) firstSwept = swept;
    EXPECT_EQ(swept, firstSwept) << h.name << ": BoxCastAll along the sweep";
    // Started on the row itself, the box overlaps all the balls at once. Their distances tie,
    // which leaves only their order of arrival to sort them.
    Physics().BoxCastAll(Vec3(0), Vec3(3, 0.2f, 0.2f), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 10, LayerMask::All(),
                         QueryTriggerInteraction::Ignore, hits);
    EXPECT_EQ(Names(hits), created) << h.name << ": BoxCastAll from its start";

    // Balls left over would turn up in the next history's queries, as they stand in the same
    // places under the same names.
    for (GameObject* b : balls) Destroy(b);
    Steps(1);  // the destroys land at the end of the frame
  }
}


// A moving body's tree leaf is kept loose around it so that small moves cost
// no tree update; queries must still find it exactly where it stands after
// each move, small or large, and never where it stood.
TEST_F(QueriesTest, QueriesFindAMoverWhereItStandsAfterEverySmallMove) {
  GameObject& mover = Ball("Mover", Vec3(0), 0.25f);
  mover.AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(1);
  float x = 0;
  // The probes below sit on the mover's +x side, so an old position shows up whichever way it
  // went. After a stride of 0.03, the ray at x + 0.24 is 0.27 from the old centre and would miss a
  // ball of radius 0.25 still standing there. After -0.03, the sphere at x + 0.27 is 0.24 from the
  // old centre and would find it.
  for (float stride : {0.03f, 0.03f, 0.03f, 0.2f, 0.03f, 0.7f, -0.03f, -0.03f, -1.5f, 0.03f}) {
    x += stride;
    mover.GetTransform().SetPosition(Vec3(x, 0, 0));
    if (stride == 0.2f) Steps(1);  // moves between steps and between queries alike
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast(Vec3(x + 0.24f, 5, 0), Vec3(0, -1, 0), hit, 10)) << "at x " << x;
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "Mover");
    std::vector<Collider*> found;
    // The probe's near side is at 0.27 - 0.01 = 0.26, just clear of the surface at 0.25. A find
    // here would mean the query went by the loose leaf and not by the shape.
    Physics().OverlapSphere(Vec3(x + 0.27f, 0, 0), 0.01f, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
    EXPECT_TRUE(found.empty()) << "just ahead of it at x " << x;
    Physics().OverlapSphere(Vec3(x + 0.23f, 0, 0), 0.01f, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
    EXPECT_EQ(found.size(), 1u) << "its leading edge at x " << x;
  }
}

}  // namespace
}  // namespace sb::test
