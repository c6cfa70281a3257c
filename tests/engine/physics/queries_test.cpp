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
  ASSERT_TRUE(Physics().Raycast(Vec3(0), Vec3(0, 0, 2), hit, 100));
  EXPECT_EQ(hit.collider->GetGameObject().Name(), "Near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.point - Vec3(0, 0, 4.5f)), 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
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

TEST_F(QueriesTest, BoxCastAllFindsCollidersOverlappingAtItsStartAndAlongTheSweep) {
  Box("Inside", Vec3(0.3f, 0, 0.2f), Vec3(0.5f));
  Box("Ahead", Vec3(0, 0, 4));
  Box("Further", Vec3(0, 0, 7));
  Box("Beyond", Vec3(0, 0, 20));
  Box("Aside", Vec3(5, 0, 4));
  GameObject& zone = Box("Zone", Vec3(0, 0, 2));
  zone.GetComponent<Collider>()->SetIsTrigger(true);

  std::vector<RaycastHit> hits;
  int n = Physics().BoxCastAll(Vec3(0), Vec3(1), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 8, LayerMask::All(),
                               QueryTriggerInteraction::Ignore, hits);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Inside", "Ahead", "Further"}));
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-5f) << "start overlaps face back along the sweep";
  EXPECT_NEAR(hits[1].distance, 2.5f, 0.05f);

  Physics().BoxCastAll(Vec3(0), Vec3(1), Vec3(0, 0, 1), Quat(1, 0, 0, 0), 8, LayerMask::All(),
                       QueryTriggerInteraction::Collide, hits);
  EXPECT_EQ(hits.size(), 4u) << "the trigger counts when asked for";
}

TEST_F(QueriesTest, BoxCastAllTurnsTheBoxWithItsOrientation) {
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

}  // namespace
}  // namespace sb::test
