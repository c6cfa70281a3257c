#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/time/time.h"

namespace {

void ExpectNear(sb::Vec3 a, sb::Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerIsZThenXThenYAndRoundTrips) {
  // +90 about y turns forward (+z) to +x; +90 about x turns forward to -y.
  ExpectNear(sb::QuatFromEuler({0, 90, 0}) * sb::Vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(sb::QuatFromEuler({90, 0, 0}) * sb::Vec3(0, 0, 1), {0, -1, 0});
  // Order: z first, then x, then y.
  sb::Quat q = sb::QuatFromEuler({30, 40, 50});
  sb::Quat manual = glm::angleAxis(glm::radians(40.f), sb::Vec3(0, 1, 0)) *
                    glm::angleAxis(glm::radians(30.f), sb::Vec3(1, 0, 0)) *
                    glm::angleAxis(glm::radians(50.f), sb::Vec3(0, 0, 1));
  EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-5f);
  for (sb::Vec3 e : {sb::Vec3(30, 40, 50), sb::Vec3(10, 350, 0), sb::Vec3(0, 180, 0), sb::Vec3(320, 20, 270)}) {
    sb::Vec3 back = sb::EulerFromQuat(sb::QuatFromEuler(e));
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
  ExpectNear(child.GetTransform().LocalPosition(), {-1, 0, 0});
  ExpectNear(child.GetTransform().LossyScale(), {1, 1, 1});
  child.GetTransform().SetParent(nullptr, false);
  ExpectNear(child.GetTransform().Position(), {-1, 0, 0});
  EXPECT_EQ(world.ActiveScene().Roots().size(), 2u);
  child.GetTransform().SetParent(&parent.GetTransform(), false);
  ExpectNear(child.GetTransform().Position(), {10, 0, 2});
  ExpectNear(parent.GetTransform().InverseTransformPoint({10, 0, 2}), {-1, 0, 0});
  EXPECT_EQ(world.ActiveScene().Roots().size(), 1u);
  EXPECT_EQ(world.ActiveScene().Find("P/C"), &child);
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
  ExpectNear(t.Right(), {-1, 0, 0});
  t.SetUp({1, 0, 0});
  ExpectNear(t.Up(), {1, 0, 0});
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
  sb::Random::InitState(42);
  std::vector<float> a;
  for (int i = 0; i < 5; ++i) a.push_back(sb::Random::Value());
  sb::Random::InitState(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sb::Random::Value(), a[static_cast<size_t>(i)]);
  for (int i = 0; i < 1000; ++i) {
    int r = sb::Random::Range(3, 6);
    EXPECT_GE(r, 3);
    EXPECT_LT(r, 6);
    float f = sb::Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_NEAR(glm::length(sb::Random::OnUnitSphere()), 1.0f, 1e-4f);
  }
  EXPECT_EQ(sb::Random::Range(5, 5), 5);
}

}  // namespace
