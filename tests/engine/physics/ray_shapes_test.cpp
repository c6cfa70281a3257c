// Rays against every kind of shape our colliders make, answered by
// PhysicsWorld::Raycast and by Bullet's own world ray test on the same
// world: the two must agree exactly (the same collider, distance and normal),
// rays that pass a hair's breadth from a surface, start inside a shape or
// meet a compound's child included. The raycast leaves out the spheres and
// capsules a ray cannot reach before casting; a reach that were too short
// would lose the hits Bullet's cast counts within its tolerance of a surface.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/bullet_types.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

// Bullet's nearest hit, as Bullet reports it.
struct BulletNearest : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 0, 0};
  int part = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    normal = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

class RayShapesTest : public PhysicsTest {
 protected:
  std::mt19937 rng{25};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  Vec3 InBox(Vec3 lo, Vec3 hi) { return Vec3(Uniform(lo.x, hi.x), Uniform(lo.y, hi.y), Uniform(lo.z, hi.z)); }
  Vec3 Direction() { return SafeNormalize(InBox(Vec3(-1), Vec3(1))); }
  Vec3 Across(Vec3 axis) { return SafeNormalize(glm::cross(axis, Direction())); }

  // The collider behind Bullet's hit: a collider's own object (user index 1),
  // or a body's child by the index Bullet reports.
  static const Collider* ColliderOf(const btCollisionObject* o, int part) {
    if (o->getUserIndex() == 1) return static_cast<const Collider*>(o->getUserPointer());
    const auto& list = static_cast<const Rigidbody*>(o->getUserPointer())->SolidColliders();
    return part >= 0 && part < static_cast<int>(list.size()) ? list[part] : list[0];
  }

  // Casts the ray both ways and compares; the collider hit, or null.
  const Collider* Agree(Vec3 origin, Vec3 direction, float length) {
    RaycastHit hit;
    const bool ours = Physics().Raycast(origin, direction, hit, length, LayerMask::All(),
                                        QueryTriggerInteraction::Collide);
    BulletNearest bullet;
    const Vec3 to = origin + SafeNormalize(direction) * length;
    Physics().Bullet().rayTest(detail::ToBt(origin), detail::ToBt(to), bullet);
    const bool theirs = bullet.m_collisionObject != nullptr;
    std::ostringstream text;
    text << "ray from (" << origin.x << ", " << origin.y << ", " << origin.z << ") along (" << direction.x << ", "
         << direction.y << ", " << direction.z << ")";
    const std::string ray = text.str();
    EXPECT_EQ(ours, theirs) << ray;
    if (!ours || !theirs) return nullptr;
    EXPECT_EQ(hit.collider, ColliderOf(bullet.m_collisionObject, bullet.part)) << ray;
    EXPECT_EQ(hit.distance, bullet.m_closestHitFraction * length) << ray;
    const Vec3 normal = SafeNormalize(detail::FromBt(bullet.normal));
    EXPECT_NEAR(glm::length(hit.normal - normal), 0.0f, 1e-6f) << ray;
    return hit.collider;
  }

  static void Add(Collider* c, Vec3 position, Vec3 euler, Vec3 scale = Vec3(1)) {
    Transform& t = c->GetTransform();
    t.SetPosition(position);
    t.SetEulerAngles(euler);
    t.SetLocalScale(scale);
  }
  template <class T>
  T* Make(const std::string& name, Transform* parent = nullptr) {
    return scene.CreateObject(name, parent).AddComponent<T>();
  }
};

TEST_F(RayShapesTest, RaycastAgreesWithBulletOnEveryShapeKind) {
  struct Ball {
    const Collider* collider;
    Vec3 centre;
    float radius;
  };
  struct Stick {
    const Collider* collider;
    Vec3 a, b;
    float radius;
  };
  std::vector<Ball> balls;
  std::vector<Stick> sticks;

  // Static shapes of their own: a turned, unevenly scaled box; a scaled
  // sphere; capsules along each axis, turned; a trigger; a triangle mesh.
  auto* box = Make<BoxCollider>("Box");
  box->SetSize(Vec3(1, 2, 0.5f));
  Add(box, Vec3(0, 1, 0), Vec3(20, 35, 10), Vec3(1.5f, 1, 2));
  auto* sphere = Make<SphereCollider>("Sphere");
  sphere->SetRadius(0.5f);
  Add(sphere, Vec3(3, 1, 0), Vec3(0), Vec3(1.6f));
  balls.push_back({sphere, Vec3(3, 1, 0), 0.8f});
  for (int axis = 0; axis < 3; ++axis) {
    auto* capsule = Make<CapsuleCollider>("Capsule " + std::to_string(axis));
    capsule->SetDirection(axis);
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2);
    const Vec3 at(-3, 1, 3.0f * static_cast<float>(axis) - 3);
    const Vec3 euler(0, 30.0f * static_cast<float>(axis), 15);
    Add(capsule, at, euler);
    Vec3 along(0);
    along[axis] = 0.6f;
    along = QuatFromEuler(euler) * along;
    sticks.push_back({capsule, at - along, at + along, 0.4f});
  }
  auto* zone = Make<SphereCollider>("Zone");
  zone->SetIsTrigger(true);
  zone->SetRadius(0.7f);
  Add(zone, Vec3(0, 1, 3), Vec3(0));
  balls.push_back({zone, Vec3(0, 1, 3), 0.7f});
  GameObject& ramp = scene.CreateObject("Ramp");
  ramp.SetActive(false);  // until it has its mesh
  auto* mesh = ramp.AddComponent<MeshCollider>();
  mesh->SetMesh({Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 1, 1), Vec3(-1, 1, 1)}, {0, 2, 1, 0, 3, 2});
  Add(mesh, Vec3(0, 0, -4), Vec3(0, 10, 0));
  ramp.SetActive(true);

  // Bodies: a kinematic capsule (the body collides with the capsule itself),
  // one whose only collider is offset, a kinematic compound of two turned
  // children and a dynamic compound (no gravity, so it stays put).
  GameObject& walker = scene.CreateObject("Walker");
  walker.GetTransform().SetPosition(Vec3(3, 1, 3));
  walker.AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* walkerCapsule = walker.AddComponent<CapsuleCollider>();
  walkerCapsule->SetRadius(0.3f);
  walkerCapsule->SetHeight(1.8f);
  sticks.push_back({walkerCapsule, Vec3(3, 0.4f, 3), Vec3(3, 1.6f, 3), 0.3f});

  GameObject& offset = scene.CreateObject("Offset");
  offset.GetTransform().SetPosition(Vec3(3, 1, -3));
  offset.GetTransform().SetEulerAngles(Vec3(0, 45, 0));
  offset.AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* offsetSphere = offset.AddComponent<SphereCollider>();
  offsetSphere->SetRadius(0.4f);
  offsetSphere->SetCenter(Vec3(0.5f, 0, 0));
  balls.push_back({offsetSphere, Vec3(3, 1, -3) + QuatFromEuler(Vec3(0, 45, 0)) * Vec3(0.5f, 0, 0), 0.4f});

  GameObject& pair = scene.CreateObject("Pair");
  pair.GetTransform().SetPosition(Vec3(-3, 1, 6));
  pair.GetTransform().SetEulerAngles(Vec3(0, 20, 0));
  pair.AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* torso = Make<CapsuleCollider>("Torso", &pair.GetTransform());
  torso->SetRadius(0.35f);
  torso->GetTransform().SetLocalPosition(Vec3(0.4f, 0, 0));
  torso->GetTransform().SetLocalEulerAngles(Vec3(0, 0, 30));
  auto* arm = Make<BoxCollider>("Arm", &pair.GetTransform());
  arm->SetSize(Vec3(0.2f, 0.8f, 0.2f));
  arm->GetTransform().SetLocalPosition(Vec3(-0.4f, 0.3f, 0));
  arm->GetTransform().SetLocalEulerAngles(Vec3(40, 0, 0));

  GameObject& crate = scene.CreateObject("Crate");
  crate.GetTransform().SetPosition(Vec3(0, 1, 6));
  Rigidbody* crateBody = crate.AddComponent<Rigidbody>();
  crateBody->SetUseGravity(false);
  crate.AddComponent<BoxCollider>()->SetSize(Vec3(0.8f));
  auto* lid = Make<SphereCollider>("Lid", &crate.GetTransform());
  lid->SetRadius(0.3f);
  lid->GetTransform().SetLocalPosition(Vec3(0, 0.6f, 0));
  balls.push_back({lid, Vec3(0, 1.6f, 6), 0.3f});

  const Vec3 lo(-5, -1, -6), hi(5, 3, 8);
  int hits = 0, closeCalls = 0;
  for (int i = 0; i < 4000; ++i) {
    const Vec3 origin = InBox(lo, hi);  // inside shapes too, now and then
    hits += Agree(origin, InBox(lo, hi) - origin, Uniform(0.5f, 15)) != nullptr;
  }
  // Rays that pass a sphere or a capsule's side at a set distance from its
  // surface, from a little inside to beyond the reach the raycast looks at.
  for (int i = 0; i < 3000; ++i) {
    const float gap = Uniform(-0.02f, 0.07f);
    Vec3 nearest, along;
    const Collider* target;
    if (i % 2 == 0) {
      const Ball& b = balls[i / 2 % balls.size()];
      target = b.collider;
      along = Direction();
      nearest = b.centre + Across(along) * (b.radius + gap);
    } else {
      const Stick& s = sticks[i / 2 % sticks.size()];
      target = s.collider;
      const Vec3 axis = SafeNormalize(s.b - s.a);
      along = Across(axis);
      nearest = s.a + (s.b - s.a) * Uniform(0.1f, 0.9f) + glm::cross(axis, along) * (s.radius + gap);
    }
    const float back = Uniform(0.5f, 4);
    const Collider* hit = Agree(nearest - along * back, along, back + 2);
    hits += hit != nullptr;
    closeCalls += hit == target && gap > 0;
  }
  EXPECT_GT(hits, 2000);
  EXPECT_GT(closeCalls, 10) << "rays that only pass near a surface, which Bullet's cast counts as hits";
}

TEST_F(RayShapesTest, ARayHitsNothingItStartsInsideAndTheNearestOfTheRest) {
  auto* outer = Make<SphereCollider>("Outer");
  outer->SetRadius(1);
  auto* inner = Make<BoxCollider>("Inner");
  inner->SetSize(Vec3(0.4f));
  auto* beyond = Make<CapsuleCollider>("Beyond");
  beyond->SetRadius(0.5f);
  Add(beyond, Vec3(0, 0, 3), Vec3(0));
  Add(outer, Vec3(0), Vec3(0));
  Add(inner, Vec3(0, 0, 0.5f), Vec3(0));
  RaycastHit hit;
  ASSERT_TRUE(Physics().Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10));
  EXPECT_EQ(hit.collider, inner) << "the sphere it starts in does not count";
  EXPECT_NEAR(hit.distance, 0.3f, 0.02f);
  ASSERT_TRUE(Physics().Raycast(Vec3(0, 0, 0.5f), Vec3(0, 0, 1), hit, 10));
  EXPECT_EQ(hit.collider, beyond) << "nor the box";
  EXPECT_NEAR(hit.distance, 2.0f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics().Raycast(Vec3(0, 0, 0.5f), Vec3(0, 0, 1), hit, 1.95f)) << "too short";
  Agree(Vec3(0), Vec3(0, 0, 1), 10);
  Agree(Vec3(0, 0, 0.5f), Vec3(0, 0, 1), 10);
}

TEST_F(RayShapesTest, RoundShapesKeepTheMaskTheTriggerRuleAndParkedColliders) {
  Layers::Reset();
  auto* parked = Make<SphereCollider>("Parked");
  Add(parked, Vec3(0, 0, 1), Vec3(0));
  parked->SetEnabled(false);
  auto* zone = Make<SphereCollider>("Zone");
  zone->SetIsTrigger(true);
  Add(zone, Vec3(0, 0, 2.5f), Vec3(0));
  auto* capsule = Make<CapsuleCollider>("Capsule");
  capsule->SetDirection(0);
  Add(capsule, Vec3(0, 0.2f, 4), Vec3(0));
  capsule->GetGameObject().SetLayer(11);
  capsule->SetEnabled(false);
  capsule->SetEnabled(true);
  auto* back = Make<SphereCollider>("Back");
  Add(back, Vec3(0.3f, 0, 6), Vec3(0));
  struct Case {
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const char* expected;
  };
  const Case cases[] = {
      {LayerMask::All(), QueryTriggerInteraction::Collide, "Zone"},
      {LayerMask::All(), QueryTriggerInteraction::Ignore, "Capsule"},
      {LayerMask::Of(0), QueryTriggerInteraction::Ignore, "Back"},
      {LayerMask::Of(11), QueryTriggerInteraction::Collide, "Capsule"},
      {LayerMask{0}, QueryTriggerInteraction::Collide, ""},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    Physics().Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100, c.mask, c.triggers);
    EXPECT_EQ(hit.collider ? hit.collider->GetGameObject().Name() : "", c.expected)
        << "mask " << c.mask.bits << " rule " << static_cast<int>(c.triggers);
  }
}

}  // namespace
}  // namespace sb::test
