/*
 * Steps small scenes through the physics fixture and checks what a Rigidbody does to its
 * transform, its velocity and the colliders attached to it. The tests place objects, add bodies,
 * apply a change such as a force, a transform write or a mode switch, and compare the positions
 * and velocities that result. Fifty steps make one second, so a step is 0.02 seconds, and several
 * expected numbers rest on that. Boxes and balls made without a size are one unit across, so on a
 * floor with its top at 0 they rest with their centre at 0.5.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsAndRestsOnFloor) {
  Floor();
  GameObject& crate = Box("Crate", Vec3(0, 3, 0));
  Rigidbody* rb = crate.AddComponent<Rigidbody>();
  // Ten steps are 0.2 seconds, which catches the crate in mid-fall; the 150 that follow give it
  // three more seconds to land and lose its speed.
  Steps(10);
  EXPECT_LT(crate.GetTransform().Position().y, 3.0f) << "gravity pulls the body down";
  EXPECT_LT(rb->Velocity().y, 0.0f);
  Steps(150);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f) << "rests with its bottom on the floor's top";
  EXPECT_NEAR(glm::length(rb->Velocity()), 0.0f, 0.05f);
  EXPECT_NEAR(rb->Position().y, crate.GetTransform().Position().y, 1e-4f);
}

TEST_F(RigidbodyTest, WithoutGravityItFloatsAndKeepsItsVelocity) {
  GameObject& ball = Ball("Ball", Vec3(0, 5, 0));
  Rigidbody* rb = ball.AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(Vec3(1, 0, 0));
  Steps(50);  // one second
  EXPECT_NEAR(ball.GetTransform().Position().x, 1.0f, 0.02f);
  EXPECT_NEAR(ball.GetTransform().Position().y, 5.0f, 1e-3f);
}

TEST_F(RigidbodyTest, WritingTheTransformOfADynamicBodyTeleportsIt) {
  GameObject& ball = Ball("Ball", Vec3(0, 5, 0));
  Rigidbody* rb = ball.AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Steps(2);
  // The body has already been simulated when the transform is written. The next step must take
  // that write into the body rather than put the body's old position back over it, so both sides
  // are checked.
  ball.GetTransform().SetPosition(Vec3(10, 1, -3));
  Steps(1);
  EXPECT_NEAR(glm::length(rb->Position() - Vec3(10, 1, -3)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(ball.GetTransform().Position() - Vec3(10, 1, -3)), 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyIsCarriedByItsTransformAndPushesDynamicOnes) {
  Floor();
  GameObject& pusher = Box("Pusher", Vec3(-3, 0.5f, 0));
  Rigidbody* kin = pusher.AddComponent<Rigidbody>();
  kin->SetIsKinematic(true);
  GameObject& crate = Box("Crate", Vec3(0, 0.5f, 0));
  crate.AddComponent<Rigidbody>();
  Steps(20);
  // The pusher covers 100 * 0.05 = 5 units, from x = -3 to 2, in small moves with a step after
  // each. Its front face starts 2 units from the crate, meets it after about 40 moves and ends at
  // x = 2.5, so a crate centred beyond 2.5 must have been pushed.
  for (int i = 0; i < 100; ++i) {
    pusher.GetTransform().Translate(Vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 2.0f, 1e-4f) << "the simulation never moves a kinematic body";
  EXPECT_NEAR(kin->Position().x, 2.0f, 1e-4f);
  EXPECT_GT(crate.GetTransform().Position().x, 2.5f) << "the crate was pushed ahead of the pusher";
}

TEST_F(RigidbodyTest, ForceModesScaleByMassOrNot) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, mass 2, vector 10 along x
  };
  // Impulse and Force divide by the mass, the other two do not; Force and Acceleration also count
  // for just the 0.02 seconds of the step. That gives 10 / 2 = 5, 10, 10 / 2 * 0.02 = 0.1 and 10 *
  // 0.02 = 0.2, four speeds far enough apart to tell mixed-up modes.
  const Case cases[] = {{ForceMode::Impulse, 5.0f},
                        {ForceMode::VelocityChange, 10.0f},
                        {ForceMode::Force, 10.0f / 2 * 0.02f},
                        {ForceMode::Acceleration, 10.0f * 0.02f}};
  for (const Case& c : cases) {
    GameObject& ball = Ball("Ball", Vec3(0, 10, 0));
    Rigidbody* rb = ball.AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->AddForce(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
    // The next case puts its ball at the same spot, so this one has to be gone first or the two
    // would overlap and push each other.
    Destroy(ball);
    Steps(1);
  }
}

TEST_F(RigidbodyTest, RelativeTorqueTurnsAboutTheBodysOwnAxes) {
  GameObject& ball = Ball("Ball", Vec3(0, 10, 0));
  ball.GetTransform().SetRotation(QuatFromEuler(Vec3(0, 90, 0)));  // own x is world -z
  Rigidbody* rb = ball.AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->AddRelativeTorque(Vec3(1, 0, 0), ForceMode::VelocityChange);
  // There is no step before this check: a VelocityChange must show in the angular velocity at
  // once.
  EXPECT_NEAR(rb->AngularVelocity().z, -1.0f, 1e-4f);
  EXPECT_NEAR(rb->AngularVelocity().x, 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndNotBeyondItsRadius) {
  struct Placed {
    const char* name;
    Vec3 position;
  };
  const Placed placed[] = {{"Near", Vec3(2, 0, 0)}, {"Far", Vec3(0, 0, -6)}, {"Outside", Vec3(11, 0, 0)}};
  std::vector<Rigidbody*> bodies;
  for (const Placed& p : placed) {
    GameObject& go = Ball(p.name, p.position);
    Rigidbody* rb = go.AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    bodies.push_back(rb);
  }
  // The centre is the origin and the radius 10, with the balls at distances 2, 6 and 11. Gravity
  // is off, so the ball outside the radius must keep a velocity of exactly zero.
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(100, Vec3(0), 10, 0, ForceMode::Impulse);
  Steps(1);
  EXPECT_GT(bodies[0]->Velocity().x, 0.0f) << "pushed away from the centre";
  EXPECT_LT(bodies[1]->Velocity().z, 0.0f);
  EXPECT_GT(glm::length(bodies[0]->Velocity()), glm::length(bodies[1]->Velocity())) << "weaker with distance";
  EXPECT_EQ(bodies[2]->Velocity(), Vec3(0)) << "nothing beyond the radius";
}

TEST_F(RigidbodyTest, UpwardsModifierLiftsTheExplosion) {
  GameObject& go = Ball("Ball", Vec3(3, 0, 0));
  Rigidbody* rb = go.AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // The ball is level with the centre, so a plain push would run along x alone; upward speed can
  // come only from the modifier of 2.
  rb->AddExplosionForce(10, Vec3(0), 10, 2, ForceMode::VelocityChange);
  EXPECT_GT(rb->Velocity().y, 0.0f);
  EXPECT_GT(rb->Velocity().x, 0.0f);
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheBody) {
  Floor();
  GameObject& root = scene.CreateObject("Cart");
  root.GetTransform().SetPosition(Vec3(0, 2, 0));
  Rigidbody* rb = root.AddComponent<Rigidbody>();
  // The root has a body but no collider of its own, so the wheel's box is what can stop the fall.
  // It sits at the root's position, hence the same resting height of 0.5.
  GameObject& wheel = Box("Wheel", Vec3(0, 2, 0), Vec3(1), &root.GetTransform());
  Collider* wheelCollider = wheel.GetComponent<Collider>();
  EXPECT_EQ(wheelCollider->AttachedRigidbody(), rb);
  Steps(100);
  EXPECT_NEAR(root.GetTransform().Position().y, 0.5f, 0.05f) << "the child's box holds the body up";
  rb->SetEnabled(false);
  EXPECT_EQ(wheelCollider->AttachedRigidbody(), nullptr) << "without the body the collider is static";
}

// A body collides with its only collider's shape when that collider sits at
// its origin, and through a compound otherwise; it must hold a ball up and
// answer queries with the right collider as it moves between the two.
TEST_F(RigidbodyTest, ABodyKeepsCollidingAsItsCollidersComeAndGo) {
  GameObject& table = Box("Table", Vec3(0), Vec3(4, 1, 4));
  table.AddComponent<Rigidbody>()->SetIsKinematic(true);
  Collider* top = table.GetComponent<Collider>();
  GameObject& ball = Ball("Ball", Vec3(0, 2, 0));
  ball.AddComponent<Rigidbody>();
  std::vector<Collider*> found;
  // Run after each change to the table's colliders. The table's top is at y = 0.5 and the ball's
  // radius is 0.5, so the ball must rest at 1. The ray and the overlap probe are at x = z = 1.5,
  // clear of the ball, so the table top is what they should find. A failed ASSERT leaves this
  // lambda, not the whole test.
  auto holdsTheBall = [&](const char* stage) {
    Steps(60);
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.05f) << stage;
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast(Vec3(1.5f, 5, 1.5f), Vec3(0, -1, 0), hit)) << stage;
    EXPECT_EQ(hit.collider, top) << stage;
    Physics().OverlapSphere(Vec3(1.5f, 0, 1.5f), 0.1f, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
    EXPECT_EQ(found, std::vector<Collider*>{top}) << stage;
  };
  holdsTheBall("one collider at the origin");
  // The leg spans y from -1.25 to -0.75, below the table's underside at -0.5. The probe at y = 0
  // therefore still finds the top alone, and the one at y = -1 the leg alone.
  GameObject& leg = Box("Leg", Vec3(1.5f, -1, 1.5f), Vec3(0.5f), &table.GetTransform());
  Collider* legCollider = leg.GetComponent<Collider>();
  EXPECT_EQ(legCollider->AttachedRigidbody(), table.GetComponent<Rigidbody>());
  holdsTheBall("a second collider on a child");
  Physics().OverlapSphere(Vec3(1.5f, -1, 1.5f), 0.1f, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
  EXPECT_EQ(found, std::vector<Collider*>{legCollider});
  DestroyImmediate(&leg);
  holdsTheBall("the child gone again");
  // Moved off the origin by its centre, the collider is placed by a compound.
  top->SetCenter(Vec3(0, -0.25f, 0));
  // The surface drops from 0.5 to 0.25, so the ball must follow it down to 0.75. The probe covers
  // y from 0.35 to 0.45, which was inside the old box and is above the new one.
  Steps(60);
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.75f, 0.05f);
  Physics().OverlapSphere(Vec3(1.5f, 0.4f, 1.5f), 0.05f, LayerMask::All(), QueryTriggerInteraction::Ignore, found);
  EXPECT_TRUE(found.empty()) << "the top is a quarter lower now";
}

TEST_F(RigidbodyTest, SwitchingKinematicOffLetsItFall) {
  GameObject& ball = Ball("Ball", Vec3(0, 5, 0));
  Rigidbody* rb = ball.AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Steps(10);
  EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, 5.0f);
  // Gravity must act again without any push to wake the body; the ten kinematic steps before it
  // must have left the height unchanged.
  rb->SetIsKinematic(false);
  Steps(10);
  EXPECT_LT(ball.GetTransform().Position().y, 4.9f);
}

}  // namespace
}  // namespace sb::test
