/*
 * Checks the rotation conventions, parenting and change tracking of transforms, and the seeded
 * random numbers. Axes are y up and z forward, and positions are small whole numbers, so each
 * expected value can be worked out by hand. A moved parent carries its children along, and a
 * transform's version number tells a reader that its world pose may have changed without the pose
 * being computed.
 */
#include <gtest/gtest.h>

#include "support/expect_near.h"

#include "engine/core/world.h"
#include "engine/time/time.h"

namespace {

using sb::test::ExpectNear;

TEST(Transform, EulerIsZThenXThenYAndRoundTrips) {
  // +90 about y turns forward (+z) to +x; +90 about x turns forward to -y.
  ExpectNear(sb::QuatFromEuler({0, 90, 0}) * sb::Vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(sb::QuatFromEuler({90, 0, 0}) * sb::Vec3(0, 0, 1), {0, -1, 0});
  // Order: z first, then x, then y.
  sb::Quat q = sb::QuatFromEuler({30, 40, 50});
  // A quaternion product applies its right-hand factor first, so this turns 50 about z, then 30
  // about x, then 40 about y.
  sb::Quat manual = glm::angleAxis(glm::radians(40.f), sb::Vec3(0, 1, 0)) *
                    glm::angleAxis(glm::radians(30.f), sb::Vec3(1, 0, 0)) *
                    glm::angleAxis(glm::radians(50.f), sb::Vec3(0, 0, 1));
  // q and -q are the same rotation, so the dot product may be 1 or -1; its absolute value is what
  // counts.
  EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-5f);
  for (sb::Vec3 e : {sb::Vec3(30, 40, 50), sb::Vec3(10, 350, 0), sb::Vec3(0, 180, 0), sb::Vec3(320, 20, 270)}) {
    sb::Vec3 back = sb::EulerFromQuat(sb::QuatFromEuler(e));
    // Compares rotations rather than angles, since different angle triples can stand for one
    // rotation.
    EXPECT_NEAR(std::fabs(glm::dot(sb::QuatFromEuler(back), sb::QuatFromEuler(e))), 1.0f, 1e-4f);
  }
}

TEST(Transform, ParentingWithAndWithoutKeepingWorldPose) {
  sb::World world;
  auto& parent = world.ActiveScene().CreateObject("P");
  auto& child = world.ActiveScene().CreateObject("C");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  child.GetTransform().SetPosition({10, 0, 2});
  child.GetTransform().SetParent(&parent.GetTransform(), true);
  ExpectNear(child.GetTransform().Position(), {10, 0, 2});
  // The world offset from the parent is (0, 0, 2). The parent's quarter turn about y takes local
  // -x to world +z, and its scale of 2 halves the distance, which gives (-1, 0, 0).
  ExpectNear(child.GetTransform().LocalPosition(), {-1, 0, 0});
  ExpectNear(child.GetTransform().LossyScale(), {1, 1, 1});
  // Keeping the local pose instead: local (-1, 0, 0) becomes the world position, and the object
  // jumps.
  child.GetTransform().SetParent(nullptr, false);
  ExpectNear(child.GetTransform().Position(), {-1, 0, 0});
  EXPECT_EQ(world.ActiveScene().Roots().size(), 2u);
  // The way back with the same local pose: 10 along x plus 2 * 1 along z lands on (10, 0, 2)
  // again.
  child.GetTransform().SetParent(&parent.GetTransform(), false);
  ExpectNear(child.GetTransform().Position(), {10, 0, 2});
  ExpectNear(parent.GetTransform().InverseTransformPoint({10, 0, 2}), {-1, 0, 0});
  // A parented object is no longer a root of its scene, so the count falls from 2 to 1.
  EXPECT_EQ(world.ActiveScene().Roots().size(), 1u);
  EXPECT_EQ(world.ActiveScene().Find("P/C"), &child);
}

TEST(Transform, AVersionChangesWheneverTheWorldPoseMayHaveEvenBeforeAnyoneReadsIt) {
  sb::World world;
  auto& root = world.ActiveScene().CreateObject("Root");
  auto& arm = world.ActiveScene().CreateObject("Arm", &root.GetTransform());
  auto& hand = world.ActiveScene().CreateObject("Hand", &arm.GetTransform());
  auto& other = world.ActiveScene().CreateObject("Other");
  sb::Transform& h = hand.GetTransform();
  uint32_t seen = h.Version();
  // Compares with the version seen at the last call and then moves on to the new one, so each call
  // reports only what happened since the one before. It never reads the pose, so a change has to
  // show without that.
  auto changed = [&] {
    const uint32_t v = h.Version();
    const bool c = v != seen;
    seen = v;
    return c;
  };
  // Sets that follow each other with no read in between each count.
  root.GetTransform().SetPosition({1, 0, 0});
  EXPECT_TRUE(changed());
  root.GetTransform().SetPosition({2, 0, 0});
  EXPECT_TRUE(changed());
  arm.GetTransform().SetLocalRotation(sb::QuatFromEuler({0, 90, 0}));
  EXPECT_TRUE(changed());
  EXPECT_FALSE(changed()) << "nothing moved";
  h.SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(changed());
  other.GetTransform().SetPosition({5, 0, 0});
  EXPECT_FALSE(changed()) << "an unrelated object moved";
  // Root at x = 2, and the arm's quarter turn takes the hand's local z of 1 to world x: 2 + 1 = 3.
  ExpectNear(h.Position(), {3, 0, 0});
  // Reparenting moves on from the old value, under any chain.
  h.SetParent(&other.GetTransform(), true);
  EXPECT_TRUE(changed());
  other.GetTransform().SetPosition({6, 0, 0});
  EXPECT_TRUE(changed());
  // The hand kept its world x of 3 when it moved under Other at 5, so its local x is -2, and 6 - 2
  // = 4.
  ExpectNear(h.Position(), {4, 0, 0});
  h.SetParent(&root.GetTransform(), false);
  EXPECT_TRUE(changed());
  ExpectNear(h.Position(), {0, 0, 0});  // the kept local pose, under the new parent
  root.GetTransform().SetPosition({0, 0, 0});
  root.GetTransform().SetPosition({1, 0, 0});
  // Local x is still -2 under a root at 1. The first of the two sets must not leave an outdated
  // pose behind for the second.
  ExpectNear(h.Position(), {-1, 0, 0});  // the world pose follows the parent, set after set
  ExpectNear(root.GetTransform().InverseTransformPoint({2, 0, 0}), {1, 0, 0});
}

TEST(Transform, LookAtAndAxisSetters) {
  sb::World world;
  auto& t = world.ActiveScene().CreateObject("T").GetTransform();
  t.SetPosition({1, 0, 1});
  t.LookAt({1, 0, 5});
  ExpectNear(t.Forward(), {0, 0, 1});
  t.LookAt({5, 0, 1});
  ExpectNear(t.Forward(), {1, 0, 0});
  ExpectNear(t.Up(), {0, 1, 0});
  t.SetForward({0, 0, -1});
  ExpectNear(t.Forward(), {0, 0, -1});
  // Facing -z with y up puts the right-hand side at -x.
  ExpectNear(t.Right(), {-1, 0, 0});
  t.SetUp({1, 0, 0});
  ExpectNear(t.Up(), {1, 0, 0});
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
  sb::Random::InitState(42);
  std::vector<float> a;
  for (int i = 0; i < 5; ++i) a.push_back(sb::Random::Value());
  sb::Random::InitState(42);
  // Exact equality is meant: the same seed must repeat the same bits, not merely close values.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sb::Random::Value(), a[static_cast<size_t>(i)]);
  for (int i = 0; i < 1000; ++i) {
    int r = sb::Random::Range(3, 6);
    EXPECT_GE(r, 3);
    // The whole-number range leaves out its upper end, so 3 to 6 draws 3, 4 or 5; the float range
    // below may reach both ends.
    EXPECT_LT(r, 6);
    float f = sb::Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_NEAR(glm::length(sb::Random::OnUnitSphere()), 1.0f, 1e-4f);
  }
  // An empty range gives its lower end.
  EXPECT_EQ(sb::Random::Range(5, 5), 5);
}

}  // namespace
