/*
 * Checks the constraints that adjust an animated pose: chain IK, twist along a chain, and position
 * following, plus the rig weight that scales them. Most tests build a straight chain of bones, set
 * a target and run only the constraint pass, so no animator rewrites the pose between passes.
 * Repeated passes must therefore start from the original pose and not from the last result, or the
 * expected values would drift. The last test steps the whole world instead, to show that
 * constraints apply on top of what the animator writes.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/chain_ik_constraint.h"
#include "engine/anim/position_constraint.h"
#include "engine/anim/rig.h"
#include "engine/anim/twist_chain_constraint.h"
#include "engine/core/world.h"

namespace sb {
namespace {

// The tolerance holds for each axis by itself, not for the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Degrees from +z toward +x, within -180..180: forward (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float YawOf(Vec3 forward) { return std::atan2(forward.x, forward.z) * kRad2Deg; }

// A character root with a rig object and a chain of four 1 m bones up +y.
class RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& s = world.ActiveScene();
    root = &s.CreateObject("Character");
    Transform* parent = &root->GetTransform();
    const char* names[] = {"Hips", "Spine", "Chest", "Neck"};
    for (int i = 0; i < 4; ++i) {
      GameObject& b = s.CreateObject(names[i], parent);
      // The hips stay at the origin, so the four bones rest at heights 0, 1, 2 and 3 and the
      // chain's full reach is 3 m.
      if (i > 0) b.GetTransform().SetLocalPosition({0, 1, 0});
      bones[i] = &b.GetTransform();
      parent = bones[i];
    }
    rigObject = &s.CreateObject("Rig", &root->GetTransform());
    // A child of the character and not of a bone, so bending the chain never moves the target it
    // is aiming at.
    target = &s.CreateObject("Target", &root->GetTransform()).GetTransform();
  }

  void Frame() { world.ActiveScene().GetSystem<AnimationSystem>().ApplyConstraints(); }

  World world;
  GameObject* root = nullptr;
  GameObject* rigObject = nullptr;
  Transform* bones[4] = {};
  Transform* target = nullptr;
};

struct IkCase {
  const char* name;
  Vec3 target;
  float weight;
};

class ChainIkTest : public RigTest, public ::testing::WithParamInterface<IkCase> {};

TEST_P(ChainIkTest, EndReachesAReachableTargetAtWeightOneAndStaysAnimatedAtZero) {
  const IkCase& c = GetParam();
  // An animated bend the solver starts from: the spine leans 30 degrees.
  bones[1]->SetLocalRotation(QuatFromEuler({0, 0, 30}));
  // Taken before the constraint exists. With the spine leaning 30 degrees the two bones above it
  // run along (-0.5, 0.866), which puts the tip at about (-1, 2.73, 0).
  const Vec3 animatedTip = bones[3]->Position();
  auto* ik = rigObject->AddComponent<ChainIKConstraint>();
  ik->SetChain(bones[0], bones[3]);
  ik->SetTarget(target);
  ik->SetWeight(c.weight);
  target->SetPosition(c.target);
  for (int frame = 0; frame < 5; ++frame) Frame();  // no drift frame after frame

  if (c.weight == 0) {
    // Much tighter than the 1 cm allowed below: at weight 0 the pose must be left alone, while a
    // solved one only has to come close.
    ExpectNear(bones[3]->Position(), animatedTip, 1e-5f);
  } else {
    ExpectNear(bones[3]->Position(), c.target, 0.01f);
  }
  // The solver may only turn bones; a tip that reached its target by stretching a bone would fail
  // here.
  for (int i = 1; i < 4; ++i)
    EXPECT_NEAR(glm::length(bones[i]->Position() - bones[i - 1]->Position()), 1, 1e-4) << "bone " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainIkTest,
                         ::testing::Values(IkCase{"side", {1.5f, 1.5f, 0}, 1}, IkCase{"front_low", {0, 0.8f, 1.2f}, 1},
                                           IkCase{"near_root", {0.3f, 0.5f, 0.2f}, 1},
                                           IkCase{"weight_zero", {1.5f, 1.5f, 0}, 0}),
                         [](const ::testing::TestParamInfo<IkCase>& info) { return std::string(info.param.name); });

TEST_F(RigTest, IkOutOfReachStraightensTowardTheTargetAndHalfWeightLandsBetween) {
  auto* ik = rigObject->AddComponent<ChainIKConstraint>();
  ik->SetChain(bones[0], bones[3]);
  ik->SetTarget(target);
  target->SetPosition({10, 0, 0});
  Frame();
  // The target is 10 m away and the chain 3 m long, so the tip ends at full reach along +x.
  ExpectNear(bones[3]->Position(), {3, 0, 0});

  ik->SetWeight(0.5f);
  Frame();
  // Straight up is (0, 3, 0) and straight out is (3, 0, 0). An even blend of the angles would land
  // near (2.1, 2.1, 0), but the checks only ask that both parts of the pose show.
  Vec3 tip = bones[3]->Position();
  EXPECT_GT(tip.x, 0.5f);
  EXPECT_GT(tip.y, 0.5f);  // between straight up and straight out
}

TEST_F(RigTest, RigWeightScalesItsConstraints) {
  auto* rig = rigObject->AddComponent<Rig>();
  auto* ik = rigObject->AddComponent<ChainIKConstraint>();
  ik->SetChain(bones[0], bones[3]);
  ik->SetTarget(target);
  target->SetPosition({1.5f, 1.5f, 0});
  rig->SetWeight(0);
  Frame();
  // The constraint's own weight is untouched, so the rig's 0 alone must keep the chain straight
  // up.
  ExpectNear(bones[3]->Position(), {0, 3, 0});
  rig->SetWeight(1);
  Frame();
  ExpectNear(bones[3]->Position(), {1.5f, 1.5f, 0}, 0.01f);
  rig->SetWeight(0);  // handing back restores what the constraint changed
  Frame();
  ExpectNear(bones[3]->Position(), {0, 3, 0});
}

TEST_F(RigTest, TwistChainTurnsTheChainTowardItsTargetSpreadOverTheBones) {
  auto* twist = rigObject->AddComponent<TwistChainConstraint>();
  twist->SetChain(bones[1], bones[3]);
  twist->SetRootTarget(target);
  target->SetLocalRotation(QuatFromEuler({0, 90, 0}));
  // Three bones share 90 degrees, 30 each, and children inherit their parents' turn, so the yaws
  // read 30, 60 and 90. Four passes show that the turn isn't added again each time.
  for (int frame = 0; frame < 4; ++frame) Frame();
  EXPECT_NEAR(YawOf(bones[3]->Forward()), 90, 1e-2);
  EXPECT_NEAR(YawOf(bones[1]->Forward()), 30, 1e-2);
  EXPECT_NEAR(YawOf(bones[2]->Forward()), 60, 1e-2);
  EXPECT_NEAR(YawOf(bones[0]->Forward()), 0, 1e-2);  // the hips stay

  twist->SetWeight(0.5f);
  Frame();
  EXPECT_NEAR(YawOf(bones[3]->Forward()), 45, 1e-2);
}

TEST_F(RigTest, TwistFollowsTheTargetAsItTurns) {
  auto* twist = rigObject->AddComponent<TwistChainConstraint>();
  twist->SetChain(bones[1], bones[3]);
  twist->SetRootTarget(target);
  // The pose isn't reset between yaws. Turning on from the last result would give -40 in the
  // second round instead of 20.
  for (float yaw : {-60.0f, 20.0f, 0.0f}) {
    target->SetLocalRotation(QuatFromEuler({0, yaw, 0}));
    Frame();
    EXPECT_NEAR(YawOf(bones[3]->Forward()), yaw, 1e-2);
  }
}

TEST_F(RigTest, PositionConstraintSitsAtTheWeightedAverageOfItsSources) {
  Scene& s = world.ActiveScene();
  Transform* a = &s.CreateObject("A").GetTransform();
  Transform* b = &s.CreateObject("B").GetTransform();
  a->SetPosition({0, 0, 0});
  b->SetPosition({4, 0, 0});
  GameObject& follower = s.CreateObject("Follower");
  follower.GetTransform().SetPosition({0, 2, 0});
  auto* pc = follower.AddComponent<PositionConstraint>();
  // The average is (1 * 0 + 3 * 4) / 4 = 3 along x.
  pc->AddSource(a, 1);
  pc->AddSource(b, 3);
  Frame();
  // A quarter of the way back from the heavier source.
  ExpectNear(follower.GetTransform().Position(), {3, 0, 0});

  // Half weight blends the starting place (0, 2, 0) with the average (3, 0, 0) into (1.5, 1, 0),
  // although the pass before had already moved the follower to (3, 0, 0).
  pc->SetWeight(0.5f);
  for (int frame = 0; frame < 3; ++frame) Frame();  // halfway from where it stood, every frame
  ExpectNear(follower.GetTransform().Position(), {1.5f, 1, 0});

  // Index 1 is b, by the order of AddSource; only a is left to count.
  pc->SetSourceWeight(1, 0);
  pc->SetWeight(1);
  Frame();
  ExpectNear(follower.GetTransform().Position(), {0, 0, 0});
}

TEST_F(RigTest, ConstraintsApplyInTheAnimatePhaseAfterTheAnimator) {
  // The clip and the controller are locals handed over by address, so they must outlive the
  // StepFrames call below.
  AnimationClip clip;
  clip.SetLength(1);
  clip.SetLoop(true);
  BoneTrack& t = clip.AddTrack("Hips/Spine");
  // One key without rotation makes the animator write the spine straight again each frame. Were it
  // to run after the constraint, the spine's 20 degrees would be lost.
  t.rotation.push_back({0, QuatFromEuler({0, 0, 0})});
  AnimatorController c;
  c.AddState(c.AddLayer("Base"), "Idle", &clip);
  root->AddComponent<Animator>()->SetController(&c);
  auto* twist = rigObject->AddComponent<TwistChainConstraint>();
  twist->SetChain(bones[1], bones[3]);
  twist->SetRootTarget(target);
  target->SetLocalRotation(QuatFromEuler({0, 60, 0}));
  world.StepFrames(3, 0.1f);
  EXPECT_NEAR(YawOf(bones[3]->Forward()), 60, 1e-2);
  EXPECT_NEAR(YawOf(bones[1]->Forward()), 20, 1e-2);
}

}  // namespace
}  // namespace sb
