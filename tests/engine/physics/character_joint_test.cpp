/*
 * Joins a dynamic ball to a kinematic hand and checks how CharacterJoint holds it: at a given
 * anchor, at the distance where it stood, and across the ball being switched off and on. Each test
 * adds the joint itself, then steps the physics and measures the ball's position against the
 * hand's.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

class CharacterJointTest : public PhysicsTest {
 protected:
  // A kinematic hand and a dynamic ball 2 units below it.
  GameObject* hand = nullptr;
  GameObject* ball = nullptr;
  void SetUp() override {
    hand = &scene.CreateObject("Hand");
    hand->GetTransform().SetPosition(Vec3(0, 5, 0));
    hand->AddComponent<Rigidbody>()->SetIsKinematic(true);
    ball = &Ball("Ball", Vec3(0, 3, 0));
    ball->AddComponent<Rigidbody>();
  }
};

TEST_F(CharacterJointTest, PinsTheConnectedBodysOriginToTheAnchor) {
  CharacterJoint* joint = hand->AddComponent<CharacterJoint>();
  // Automatic anchoring would keep the 2 units between the bodies. It is turned off before the
  // ball is connected, so the zero anchor draws the ball's origin onto the hand.
  joint->SetAutoConfigureConnectedAnchor(false);
  joint->SetConnectedAnchor(Vec3(0));
  joint->SetConnectedBody(ball->GetComponent<Rigidbody>());
  Steps(60);
  EXPECT_TRUE(joint->IsActive());
  EXPECT_LT(glm::length(ball->GetTransform().Position() - Vec3(0, 5, 0)), 0.05f) << "pulled onto the hand";
  // Fifty small shifts carry the hand 2 units along x, with a step after each so the ball can
  // follow.
  for (int i = 0; i < 50; ++i) {
    hand->GetTransform().Translate(Vec3(0.04f, 0, 0));
    Steps(1);
  }
  Steps(30);
  EXPECT_LT(glm::length(ball->GetTransform().Position() - Vec3(2, 5, 0)), 0.1f) << "follows the hand";
  Destroy(joint);
  Steps(30);
  EXPECT_LT(ball->GetTransform().Position().y, 4.0f) << "released, it falls";
}

TEST_F(CharacterJointTest, AutoConfiguredAnchorHoldsTheBodiesAsTheyStood) {
  CharacterJoint* joint = hand->AddComponent<CharacterJoint>();
  joint->SetConnectedBody(ball->GetComponent<Rigidbody>());
  Steps(100);
  EXPECT_NEAR(glm::length(ball->GetTransform().Position() - Vec3(0, 5, 0)), 2.0f, 0.05f);
  EXPECT_NEAR(ball->GetTransform().Position().x, 0.0f, 0.05f);
}

TEST_F(CharacterJointTest, DisablingTheConnectedBodyDropsTheJointUntilItReturns) {
  CharacterJoint* joint = hand->AddComponent<CharacterJoint>();
  joint->SetConnectedBody(ball->GetComponent<Rigidbody>());
  Steps(1);
  ASSERT_TRUE(joint->IsActive());
  // The joint itself is left alone, and must come back without being connected again.
  ball->SetActive(false);
  Steps(1);
  EXPECT_FALSE(joint->IsActive());
  ball->SetActive(true);
  Steps(1);
  EXPECT_TRUE(joint->IsActive());
}

}  // namespace
}  // namespace sb::test
