// Colliders and bodies switched off stay in Bullet's world, parked: these
// check that a parked one takes part in nothing and comes back as it should.

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

// Builds pooled-style objects and asks by name whether a ray, a sweep or an overlap meets them.
// The helpers include triggers in their queries, so a miss cannot be put down to the trigger rule.
class ParkingTest : public PhysicsTest {
 protected:
  // A kinematic ball with a trigger, as a pooled bullet is built.
  GameObject& Bullet(const std::string& name, Vec3 position) {
    GameObject& go = scene.CreateObject(name);
    go.GetTransform().SetPosition(position);
    Rigidbody* rb = go.AddComponent<Rigidbody>();
    // Kinematic and without gravity, it stays exactly where its transform is put, also while the
    // world steps.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* sphere = go.AddComponent<SphereCollider>();
    sphere->SetRadius(0.3f);
    sphere->SetIsTrigger(true);
    return go;
  }
  // True only if the named object is the first thing the ray meets; one standing behind another
  // collider counts as not hit.
  bool RayHits(const std::string& name, Vec3 origin, Vec3 direction) {
    RaycastHit hit;
    return Physics().Raycast(origin, direction, hit, 100, LayerMask::All(), QueryTriggerInteraction::Collide) &&
           hit.collider->GetGameObject().Name() == name;
  }
  // Every collider a small box swept down from above meets (the zone's trigger included).
  bool SweepFinds(const std::string& name, Vec3 below) {
    std::vector<RaycastHit> hits;
    // The box is 0.2 wide, starts 5 above the given point and travels 10, so it passes through to
    // 5 below.
    Physics().BoxCastAll(below + Vec3(0, 5, 0), Vec3(0.1f), Vec3(0, -1, 0), Quat(1, 0, 0, 0), 10, LayerMask::All(),
                         QueryTriggerInteraction::Collide, hits);
    for (const RaycastHit& h : hits)
      if (h.collider->GetGameObject().Name() == name) return true;
    return false;
  }
  bool OverlapFinds(const std::string& name, Vec3 centre, float radius) {
    std::vector<Collider*> found;
    Physics().OverlapSphere(centre, radius, LayerMask::All(), QueryTriggerInteraction::Collide, found);
    for (Collider* c : found)
      if (c->GetGameObject().Name() == name) return true;
    return false;
  }
};

// The zone spans -1 to 1 around the origin and the bullet sits inside it throughout, so enters
// after the first can only come from its return. The wall has no body, which covers a static
// collider as well.
TEST_F(ParkingTest, AParkedObjectIsNeitherHitNorTouchedAndEntersAgainWhenBack) {
  GameObject& zone = Box("Zone", Vec3(0), Vec3(2));
  zone.GetComponent<Collider>()->SetIsTrigger(true);
  auto* zoneLog = zone.AddComponent<ContactRecorder>();
  GameObject& wall = Box("Wall", Vec3(5, 0, 0));
  wall.AddComponent<ContactRecorder>();
  GameObject& bullet = Bullet("Bullet", Vec3(0));
  auto* bulletLog = bullet.AddComponent<ContactRecorder>();
  auto count = [](const std::vector<std::string>& names, const char* name) {
    return std::count(names.begin(), names.end(), name);
  };
  Steps(2);
  ASSERT_EQ(zoneLog->triggerEnters, std::vector<std::string>{"Bullet"});
  ASSERT_TRUE(SweepFinds("Bullet", Vec3(0)));

  // Switched off and on again a few times, as a pool does.
  for (int round = 0; round < 3; ++round) {
    bullet.SetActive(false);
    wall.SetActive(false);
    // Steps let the contact bookkeeping notice the missing bullet, which must not produce an exit.
    Steps(2);
    EXPECT_FALSE(SweepFinds("Bullet", Vec3(0))) << "round " << round;
    EXPECT_FALSE(RayHits("Wall", Vec3(5, 5, 0), Vec3(0, -1, 0))) << "a parked static collider";
    EXPECT_FALSE(OverlapFinds("Bullet", Vec3(0), 1));
    EXPECT_FALSE(OverlapFinds("Wall", Vec3(5, 0, 0), 1));
    // Something moving through the parked bullet does not touch it.
    GameObject& probe = Bullet("Probe", Vec3(-3, 0, 0));
    // Seven stops from x = -3 to 3, one step each. The fourth is exactly on the parked bullet, and
    // the last stays short of the wall, whose near face is at 4.5.
    for (int i = 0; i <= 6; ++i) {
      probe.GetTransform().SetPosition(Vec3(-3.0f + i, 0, 0));
      Steps(1);
    }
    Destroy(&probe);
    // The destroy takes effect at the end of a frame, so this step clears the probe away before
    // the bullet returns.
    Steps(1);
    EXPECT_EQ(count(zoneLog->triggerExits, "Bullet"), 0) << "parking ends contacts silently";

    bullet.SetActive(true);
    wall.SetActive(true);
    Steps(2);
    EXPECT_TRUE(SweepFinds("Bullet", Vec3(0)));
    EXPECT_TRUE(RayHits("Wall", Vec3(5, 5, 0), Vec3(0, -1, 0)));
    EXPECT_TRUE(OverlapFinds("Bullet", Vec3(0), 1));
    // One enter came before the loop and one comes with each return: 2 after round 0, 4 after
    // round 2.
    EXPECT_EQ(count(zoneLog->triggerEnters, "Bullet"), round + 2)
        << "back inside the zone, where it never moved: a fresh enter";
  }
  EXPECT_EQ(count(bulletLog->triggerEnters, "Probe"), 0) << "probes walked through the parked bullet untouched";
  EXPECT_EQ(count(zoneLog->triggerEnters, "Probe"), 3) << "while the zone, switched on, saw each of them";
}

TEST_F(ParkingTest, AParkedDynamicBodyStaysPutAndComesBackAtRestWhereItsTransformStands) {
  Floor();
  GameObject& crate = Box("Crate", Vec3(0, 4, 0));
  Rigidbody* rb = crate.AddComponent<Rigidbody>();
  // Lets the crate gather speed first, so that there is a velocity to lose when it is parked.
  Steps(10);
  ASSERT_LT(rb->Velocity().y, -1.0f);
  crate.SetActive(false);
  // A copy, so later changes to the transform cannot alter what it is compared with.
  const Vec3 stopped = crate.GetTransform().Position();
  Steps(50);
  EXPECT_EQ(crate.GetTransform().Position(), stopped) << "a parked body does not fall";
  EXPECT_FALSE(rb->IsSimulated());
  EXPECT_EQ(rb->Velocity(), Vec3(0));
  rb->AddForce(Vec3(0, 1000, 0), ForceMode::Impulse);  // dropped: it is not simulated

  crate.GetTransform().SetPosition(Vec3(3, 2, 0));  // moved while off
  crate.SetActive(true);
  EXPECT_TRUE(rb->IsSimulated());
  // Read before a step: switching on must itself take over the transform's place, since the crate
  // was moved while parked.
  EXPECT_NEAR(rb->Position().x, 3.0f, 1e-5f);
  EXPECT_EQ(rb->Velocity(), Vec3(0)) << "the speed of its fall is gone";
  Steps(1);
  // Had the upward push been kept for later, the crate would rise above 2 here.
  EXPECT_LT(crate.GetTransform().Position().y, 2.0f) << "falls again from where it was put";
  EXPECT_GT(crate.GetTransform().Position().y, 1.95f) << "from rest, not with the old speed or the dropped push";
  Steps(150);
  // Three seconds are enough to land; a crate one unit tall rests with its centre at 0.5. The
  // floor reaches 20 units each way, so x = 3 is still over it.
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f) << "collides with the floor again";
  EXPECT_NEAR(crate.GetTransform().Position().x, 3.0f, 0.05f);
}

// Two kinds of parking: first only the body is off and its collider stays in play, then the whole
// object is off while its shape, scale and body type change.
TEST_F(ParkingTest, WhatChangedWhileParkedHoldsWhenItComesBack) {
  // A body switched off alone leaves its collider static where it stands;
  // back on, it carries the collider again.
  GameObject& ball = Ball("Ball", Vec3(0, 3, 0));
  Rigidbody* rb = ball.AddComponent<Rigidbody>();
  rb->SetEnabled(false);
  EXPECT_EQ(ball.GetComponent<Collider>()->AttachedRigidbody(), nullptr);
  Steps(20);
  // Exact equality, because a disabled body must not write to the transform at all.
  EXPECT_EQ(ball.GetTransform().Position().y, 3.0f);
  EXPECT_TRUE(RayHits("Ball", Vec3(0, 10, 0), Vec3(0, -1, 0))) << "its collider is still there, static";
  rb->SetEnabled(true);
  EXPECT_EQ(ball.GetComponent<Collider>()->AttachedRigidbody(), rb);
  Steps(10);
  EXPECT_LT(ball.GetTransform().Position().y, 3.0f);

  // Resized, scaled and made kinematic while its object was off.
  GameObject& crate = Box("Crate", Vec3(10, 0, 0));
  Rigidbody* crateBody = crate.AddComponent<Rigidbody>();
  crate.SetActive(false);
  // The setters run while the object is off. None of them may be lost or put it back into play
  // early.
  crate.GetComponent<BoxCollider>()->SetSize(Vec3(2));
  crate.GetTransform().SetLocalScale(Vec3(2));
  crateBody->SetIsKinematic(true);
  crate.SetActive(true);
  RaycastHit hit;
  // No step comes between switching on and this ray, so the new shape must be in place at once.
  // The top is at y = 2, 8 below the ray's start; losing either the size or the scale would leave
  // it 2 tall and give 9.
  ASSERT_TRUE(Physics().Raycast(Vec3(10, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.distance, 8.0f, 0.05f) << "4 units tall now: 2 by its size, twice by its scale";
  Steps(20);
  EXPECT_EQ(crate.GetTransform().Position().y, 0.0f) << "kinematic now: it no longer falls";
}

}  // namespace
}  // namespace sb::test
