#include <gtest/gtest.h>

#include "support/expect_near.h"

#include "engine/anim/bone_attachment.h"
#include "engine/core/world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/physics_world.h"

namespace sb {
namespace {

using sb::test::ExpectNear;

// A character: a root carrying a model with an arm bone and, beside the
// bones, a look whose hand part hangs on the arm half a metre down its +x.
class BoneAttachmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& s = world.ActiveScene();
    root = &s.CreateObject("Character").GetTransform();
    Transform& model = s.CreateObject("Model", root).GetTransform();
    arm = &s.CreateObject("Arm", &model).GetTransform();
    arm->SetLocalPosition({0, 1, 0});
    look = &s.CreateObject("Look", &model);
    GameObject& part = s.CreateObject("Hand", &look->GetTransform());
    hand = &part.GetTransform();
    attachment = part.AddComponent<BoneAttachment>();
    attachment->SetBone(arm);
    attachment->SetOffset({0.5f, 0, 0}, Quat(1, 0, 0, 0));
  }

  World world;
  Transform* root = nullptr;
  Transform* arm = nullptr;
  GameObject* look = nullptr;
  Transform* hand = nullptr;
  BoneAttachment* attachment = nullptr;
};

TEST_F(BoneAttachmentTest, APartIsWhereItsBoneIsWhenReadWithoutAFrameInBetween) {
  ExpectNear(hand->Position(), {0.5f, 1, 0});
  arm->SetLocalRotation(QuatFromEuler({0, 0, 90}));  // +x turns to +y
  ExpectNear(hand->Position(), {0, 1.5f, 0});
  ExpectNear(hand->LocalPosition(), {0, 1.5f, 0});
  root->SetPosition({10, 0, 0});  // the look's own parent moves the bone too
  ExpectNear(hand->Position(), {10, 1.5f, 0});
  ExpectNear(hand->LocalPosition(), {0, 1.5f, 0});
  EXPECT_NEAR(std::fabs(glm::dot(hand->Rotation(), arm->Rotation())), 1.0f, 1e-5f);
}

TEST_F(BoneAttachmentTest, ChildrenOfAPartFollowEvenWhenOnlyTheyAreRead) {
  Transform& tip = world.ActiveScene().CreateObject("Tip", hand).GetTransform();
  tip.SetLocalPosition({0.25f, 0, 0});
  ExpectNear(tip.Position(), {0.75f, 1, 0});
  arm->SetLocalRotation(QuatFromEuler({0, 0, 90}));
  ExpectNear(tip.Position(), {0, 1.75f, 0});  // the part was never read itself
  // Moved under a part later, a child still follows.
  Transform& late = world.ActiveScene().CreateObject("Late").GetTransform();
  late.SetParent(hand, false);
  arm->SetLocalRotation(Quat(1, 0, 0, 0));
  ExpectNear(late.Position(), {0.5f, 1, 0});
}

TEST_F(BoneAttachmentTest, VersionsChangeWhenTheBoneMovesSoWatchersSeeIt) {
  const uint32_t part = hand->Version();
  const uint32_t child = world.ActiveScene().CreateObject("Tip", hand).GetTransform().Version();
  Transform& tip = *hand->GetChild(0);
  arm->SetLocalPosition({0, 2, 0});
  EXPECT_NE(hand->Version(), part);
  EXPECT_NE(tip.Version(), child);
}

TEST_F(BoneAttachmentTest, ASwitchedOffLookStaysWhereItWasAndFollowsAgainWhenBack) {
  ExpectNear(hand->Position(), {0.5f, 1, 0});
  look->SetActive(false);
  arm->SetLocalPosition({0, 3, 0});
  ExpectNear(hand->Position(), {0.5f, 1, 0});
  look->SetActive(true);
  ExpectNear(hand->Position(), {0.5f, 3, 0});
  // A part left alone without its bone keeps its last pose.
  Destroy(arm->GetGameObject());
  world.StepFrames(1, 1.0f / 60);
  ExpectNear(hand->Position(), {0.5f, 3, 0});
}

TEST_F(BoneAttachmentTest, AColliderOnAPartIsFoundWhereTheBoneCarriedIt) {
  hand->GetGameObject().AddComponent<SphereCollider>()->SetRadius(0.2f);
  world.StepFrames(1, 1.0f / 60);
  arm->SetLocalPosition({0, 5, 0});  // nothing reads the part before the query
  PhysicsWorld& physics = world.ActiveScene().GetSystem<PhysicsWorld>();
  RaycastHit hit;
  EXPECT_TRUE(physics.Raycast({0.5f, 10, 0}, {0, -1, 0}, hit, 20, LayerMask::All(), QueryTriggerInteraction::Collide));
  EXPECT_NEAR(hit.point.y, 5.2f, 1e-3f);
}

TEST_F(BoneAttachmentTest, APartHungOnItselfOrInARingStaysPutInsteadOfRecursing) {
  // Content can name the wrong bone: the part itself, or two parts each other.
  GameObject& self = world.ActiveScene().CreateObject("Self");
  self.GetTransform().SetPosition({1, 2, 3});
  self.AddComponent<BoneAttachment>()->SetBone(&self.GetTransform());
  ExpectNear(self.GetTransform().Position(), {1, 2, 3});
  GameObject& a = world.ActiveScene().CreateObject("A");
  GameObject& b = world.ActiveScene().CreateObject("B");
  a.AddComponent<BoneAttachment>()->SetBone(&b.GetTransform());
  b.AddComponent<BoneAttachment>()->SetBone(&a.GetTransform());
  (void)a.GetTransform().Version();
  ExpectNear(a.GetTransform().Position(), b.GetTransform().Position());
  world.StepFrames(2, 1.0f / 60);
}

}  // namespace
}  // namespace sb
