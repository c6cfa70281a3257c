// Bodies whose only collider sits away from their origin: kinematic ones
// collide with that collider directly, with their Bullet body moved onto it,
// and everything read back must still speak of the object's own pose.

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

// Adds a query helper and an off-centre capsule to the shared scene. The result vector is a
// member, so tests that query a world of their own can reuse it too.
class OffsetBodyTest : public PhysicsTest {
 protected:
  std::vector<Collider*> found;

  // Triggers count and other colliders may be in the result as well: this asks whether c is among
  // those found, not whether it is alone.
  bool FoundAt(Vec3 p, float radius, const Collider* c) {
    Physics().OverlapSphere(p, radius, LayerMask::All(), QueryTriggerInteraction::Collide, found);
    return std::find(found.begin(), found.end(), c) != found.end();
  }
  // A 2 tall, 0.5 radius capsule standing on its object's origin.
  CapsuleCollider* Capsule(GameObject& go) {
    auto* c = go.AddComponent<CapsuleCollider>();
    c->SetRadius(0.5f);
    c->SetHeight(2);
    // Half the height is 1, so a centre one unit up makes the capsule span local y 0 to 2 and puts
    // its bottom at the object's origin.
    c->SetCenter(Vec3(0, 1, 0));
    return c;
  }
};

// Runs the same geometry through own or child collider and kinematic or dynamic body. The four
// must agree, whichever way the body is represented in Bullet.
TEST_F(OffsetBodyTest, QueriesAndPoseFollowTheColliderWhereverItSitsOnTheBody) {
  struct Case {
    const char* name;
    bool onChild;     // the collider on a child object instead of the body's own
    bool kinematic;
  };
  const Case cases[] = {{"centre, kinematic", false, true},
                        {"child, kinematic", true, true},
                        {"centre, dynamic", false, false},
                        {"child, dynamic", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per case, so that no collider of an earlier case can turn up in the queries.
    World w;
    Scene& s = w.ActiveScene();
    GameObject& body = s.CreateObject("Body");
    body.GetTransform().SetPosition(Vec3(4, 0, 0));
    // A quarter turn about z takes local (0, 1, 0) to world (-1, 0, 0), which puts the ball's
    // centre at (4, 0, 0) + (-1, 0, 0) = (3, 0, 0).
    body.GetTransform().SetRotation(glm::angleAxis(kPi / 2, Vec3(0, 0, 1)));  // local up is world -x
    GameObject& holder = c.onChild ? s.CreateObject("Part", &body.GetTransform()) : body;
    Collider* col = nullptr;
    if (c.onChild) {
      holder.GetTransform().SetLocalPosition(Vec3(0, 1, 0));
      auto* ball = holder.AddComponent<SphereCollider>();
      ball->SetRadius(0.5f);
      col = ball;
    } else {
      auto* ball = holder.AddComponent<SphereCollider>();
      ball->SetRadius(0.5f);
      ball->SetCenter(Vec3(0, 1, 0));
      col = ball;
    }
    Rigidbody* rb = body.AddComponent<Rigidbody>();
    rb->SetIsKinematic(c.kinematic);
    // Without this the dynamic cases would drop during the step and miss the exact positions
    // below.
    rb->SetUseGravity(false);
    PhysicsWorld& physics = s.GetSystem<PhysicsWorld>();
    w.StepFrames(1, Time::FixedDeltaTime());

    // The body reports the object's origin at x = 4, not the ball's centre at x = 3, though the
    // collider is what the queries meet.
    EXPECT_NEAR(glm::length(rb->Position() - Vec3(4, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(rb->Rotation(), body.GetTransform().Rotation()), 0.0f, 0.1f);
    physics.OverlapSphere(Vec3(3, 0, 0), 0.1f, LayerMask::All(), QueryTriggerInteraction::Collide, found);
    EXPECT_EQ(found, std::vector<Collider*>{col}) << "the ball sits one unit along the body's local up";
    physics.OverlapSphere(Vec3(4, 1, 0), 0.1f, LayerMask::All(), QueryTriggerInteraction::Collide, found);
    EXPECT_TRUE(found.empty()) << "not where it would be unturned";
    RaycastHit hit;
    // Straight down through the ball's centre: with radius 0.5 the top is at y = 0.5 and its
    // normal points up.
    ASSERT_TRUE(physics.Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, col);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    // Turned back upright, the ball follows.
    body.GetTransform().SetRotation(Quat(1, 0, 0, 0));
    w.StepFrames(1, Time::FixedDeltaTime());
    physics.OverlapSphere(Vec3(4, 1, 0), 0.1f, LayerMask::All(), QueryTriggerInteraction::Collide, found);
    EXPECT_EQ(found, std::vector<Collider*>{col});
    EXPECT_NEAR(glm::length(rb->Position() - Vec3(4, 0, 0)), 0.0f, 1e-4f);
  }
}

// The pusher travels 50 * 0.05 = 2.5 units, from x = -3 to -0.5, which brings the capsule's front
// to x = 0. The crate's near face starts at -0.4, so it has to give way by about 0.4.
TEST_F(OffsetBodyTest, AKinematicBodyPushesWithItsColliderNotItsOrigin) {
  Floor();
  GameObject& pusher = scene.CreateObject("Pusher");
  pusher.GetTransform().SetPosition(Vec3(-3, 0, 0));
  Capsule(pusher);
  pusher.AddComponent<Rigidbody>()->SetIsKinematic(true);
  // A crate at the capsule's upper half, out of reach of a capsule around the origin.
  GameObject& crate = Box("Crate", Vec3(0, 1.6f, 0), Vec3(0.8f));
  // Keeps the crate hanging at y 1.2 to 2.0. A capsule centred on the pusher's origin would only
  // reach y = 1 and pass beneath it.
  crate.AddComponent<Rigidbody>()->SetUseGravity(false);
  Steps(2);
  for (int i = 0; i < 50; ++i) {
    pusher.GetTransform().Translate(Vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, -0.5f, 1e-4f);
  EXPECT_NEAR(pusher.GetTransform().Position().y, 0.0f, 1e-4f) << "the simulation never moves a kinematic body";
  EXPECT_GT(crate.GetTransform().Position().x, 0.3f) << "pushed ahead of the capsule";
}

TEST_F(OffsetBodyTest, SwitchingKinematicOffAndOnKeepsTheBodyWhereItStands) {
  Floor();
  GameObject& guy = scene.CreateObject("Guy");
  guy.GetTransform().SetPosition(Vec3(1, 2, 0));
  CapsuleCollider* capsule = Capsule(guy);
  Rigidbody* rb = guy.AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  // Keeps the capsule upright, so that the origin stays at its bottom and the height check below
  // holds after landing.
  rb->SetFreezeRotation(true);
  Steps(5);
  EXPECT_NEAR(guy.GetTransform().Position().y, 2.0f, 1e-4f);

  rb->SetIsKinematic(false);
  // Read before any step: the switch itself must hand over the object's pose, not the capsule
  // centre one unit higher.
  EXPECT_NEAR(glm::length(rb->Position() - Vec3(1, 2, 0)), 0.0f, 1e-4f) << "no jump when it starts falling";
  Steps(100);
  EXPECT_NEAR(guy.GetTransform().Position().y, 0.0f, 0.05f) << "stands with the capsule's bottom on the floor";
  EXPECT_NEAR(guy.GetTransform().Position().x, 1.0f, 0.05f);

  rb->SetIsKinematic(true);
  // Placed by its transform after having been dynamic, the body must follow it again and not
  // return to where it landed.
  guy.GetTransform().SetPosition(Vec3(-2, 0, 0));
  Steps(3);
  EXPECT_NEAR(glm::length(guy.GetTransform().Position() - Vec3(-2, 0, 0)), 0.0f, 1e-4f);
  // The capsule's centre is one unit above the origin, so these probe its middle at the new place
  // and at the old one.
  EXPECT_TRUE(FoundAt(Vec3(-2, 1, 0), 0.1f, capsule));
  EXPECT_FALSE(FoundAt(Vec3(1, 1, 0), 0.1f, capsule));
}

// The body is kinematic for two steps first, so the switch has to undo the shift onto the ball's
// centre before the spin starts.
TEST_F(OffsetBodyTest, ADynamicBodyTurnsAboutItsOriginEvenAfterBeingKinematic) {
  GameObject& wheel = scene.CreateObject("Wheel");
  wheel.GetTransform().SetPosition(Vec3(0, 5, 0));
  Rigidbody* rb = wheel.AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  auto* ball = wheel.AddComponent<SphereCollider>();
  ball->SetCenter(Vec3(0, 1, 0));
  Steps(2);
  rb->SetIsKinematic(false);
  // With no drag and no gravity, 3 rad/s over 25 steps of 0.02 s gives 1.5 rad, about 86 degrees.
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity(Vec3(0, 0, 3));
  Steps(25);
  // Turning about the ball's centre instead would swing the origin about 1.4 units away.
  EXPECT_NEAR(glm::length(wheel.GetTransform().Position() - Vec3(0, 5, 0)), 0.0f, 1e-3f);
  EXPECT_GT(AngleBetween(wheel.GetTransform().Rotation(), Quat(1, 0, 0, 0)), 45.0f) << "it did turn";
  // The expected place comes from the turned transform, so the collider must have gone round with
  // the body.
  EXPECT_TRUE(FoundAt(wheel.GetTransform().TransformPoint(Vec3(0, 1, 0)), 0.1f, ball));
}

// The body itself never moves here. Only the child's local offset changes, and that alone must
// shift the shape the body collides with.
TEST_F(OffsetBodyTest, MovingTheOnlyChildColliderMovesWhatTheBodyCollidesWith) {
  GameObject& body = scene.CreateObject("Body");
  GameObject& part = scene.CreateObject("Part", &body.GetTransform());
  part.GetTransform().SetLocalPosition(Vec3(0, 1, 0));
  Collider* ball = part.AddComponent<SphereCollider>();
  body.AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(1);
  ASSERT_EQ(ball->AttachedRigidbody(), body.GetComponent<Rigidbody>());
  EXPECT_TRUE(FoundAt(Vec3(0, 1, 0), 0.1f, ball));
  part.GetTransform().SetLocalPosition(Vec3(3, 0, 0));
  Steps(1);
  EXPECT_TRUE(FoundAt(Vec3(3, 0, 0), 0.1f, ball));
  EXPECT_FALSE(FoundAt(Vec3(0, 1, 0), 0.1f, ball));
  // The offset belongs to the collider: the body still reads as standing at the origin after its
  // shape went three units sideways.
  EXPECT_NEAR(glm::length(body.GetComponent<Rigidbody>()->Position()), 0.0f, 1e-4f);
}

// The hand's origin is two units above the ball, while its capsule's centre, at y = 6, is three
// units above it. The distance kept during the swing shows which of the two the joint holds.
TEST_F(OffsetBodyTest, JointAnchorsStayOnTheObjectsNotOnTheirColliders) {
  // A kinematic hand whose collider sits above it, holding a ball by the hand's origin.
  GameObject& hand = scene.CreateObject("Hand");
  hand.GetTransform().SetPosition(Vec3(0, 5, 0));
  Capsule(hand);
  Rigidbody* handBody = hand.AddComponent<Rigidbody>();
  handBody->SetIsKinematic(true);
  GameObject& ball = Ball("Ball", Vec3(0, 3, 0));
  Rigidbody* ballBody = ball.AddComponent<Rigidbody>();
  CharacterJoint* joint = hand.AddComponent<CharacterJoint>();
  joint->SetConnectedBody(ballBody);
  Steps(100);
  ASSERT_TRUE(joint->IsActive());
  EXPECT_NEAR(glm::length(ball.GetTransform().Position() - Vec3(0, 3, 0)), 0.0f, 0.05f) << "held as it stood";
  for (int i = 0; i < 50; ++i) {
    // Small strides, 2 units in total, so that the ball is dragged by the joint rather than left
    // behind by one jump.
    hand.GetTransform().Translate(Vec3(0.04f, 0, 0));
    Steps(1);
    ASSERT_NEAR(glm::length(hand.GetTransform().Position() - ball.GetTransform().Position()), 2.0f, 0.05f)
        << "swings on the hand's origin, not on its collider";
  }
  EXPECT_GT(ball.GetTransform().Position().x, 1.0f) << "dragged along";

  // Let go of the hand too: the pair falls together, still two units apart.
  handBody->SetIsKinematic(false);
  Steps(20);
  EXPECT_LT(hand.GetTransform().Position().y, 4.5f);
  EXPECT_NEAR(glm::length(hand.GetTransform().Position() - ball.GetTransform().Position()), 2.0f, 0.1f);
}

}  // namespace
}  // namespace sb::test
