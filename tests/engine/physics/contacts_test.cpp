#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

class ContactsTest : public PhysicsTest {
 protected:
  // A trigger zone at the origin and a kinematic mover that walks through it along x.
  GameObject* zone = nullptr;
  GameObject* mover = nullptr;
  ContactRecorder* zoneLog = nullptr;
  ContactRecorder* moverLog = nullptr;

  void BuildZoneAndMover() {
    zone = &Box("Zone", Vec3(0), Vec3(2));
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    zoneLog = zone->AddComponent<ContactRecorder>();
    mover = &Ball("Mover", Vec3(-5, 0, 0));
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    moverLog = mover->AddComponent<ContactRecorder>();
  }
  // The same, on layers of their own, each collider taken in again on its layer.
  void BuildZoneAndMoverOnLayers(int zoneLayer, int moverLayer) {
    BuildZoneAndMover();
    zone->SetLayer(zoneLayer);
    mover->SetLayer(moverLayer);
    for (GameObject* go : {zone, mover}) {
      go->GetComponent<Collider>()->SetEnabled(false);
      go->GetComponent<Collider>()->SetEnabled(true);
    }
  }
  void WalkMover(float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
      mover->GetTransform().SetPosition(Vec3(from + (to - from) * i / steps, 0, 0));
      Steps(1);
    }
  }
};

TEST_F(ContactsTest, TriggerReportsOneEnterAndOneExitToBothSides) {
  BuildZoneAndMover();
  WalkMover(-5, 5, 50);
  EXPECT_EQ(zoneLog->triggerEnters, std::vector<std::string>{"Mover"});
  EXPECT_EQ(zoneLog->triggerExits, std::vector<std::string>{"Mover"});
  EXPECT_EQ(moverLog->triggerEnters, std::vector<std::string>{"Zone"});
  EXPECT_EQ(moverLog->triggerExits, std::vector<std::string>{"Zone"});
  EXPECT_TRUE(zoneLog->collisionEnters.empty()) << "a trigger pair is never a collision";
}

TEST_F(ContactsTest, AMoverDeepInABigTurnedZoneStaysInsideUntilItWalksOut) {
  // Deep inside a box trigger the pair is settled without the narrowphase;
  // it must still enter when it starts inside, and leave when it walks out.
  GameObject& big = Box("Big", Vec3(0), Vec3(8));
  big.GetTransform().SetEulerAngles(Vec3(0, 45, 0));
  big.GetComponent<Collider>()->SetIsTrigger(true);
  auto* bigLog = big.AddComponent<ContactRecorder>();
  GameObject& mover = Ball("Mover", Vec3(0.5f, 0, 0));
  mover.AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(2);
  EXPECT_EQ(bigLog->triggerEnters, std::vector<std::string>{"Mover"}) << "started inside";
  for (int i = 0; i < 100; ++i) {
    mover.GetTransform().SetPosition(Vec3(std::sin(i * 0.1f), 0, std::cos(i * 0.1f)));
    Steps(1);
  }
  EXPECT_EQ(bigLog->triggerEnters.size(), 1u);
  EXPECT_TRUE(bigLog->triggerExits.empty());
  // Out along x, which the turned box holds to its corner at 5.66.
  for (float x = 0; x <= 5.0f; x += 0.25f) {
    mover.GetTransform().SetPosition(Vec3(x, 0, 0));
    Steps(1);
  }
  EXPECT_TRUE(bigLog->triggerExits.empty()) << "still inside near the corner";
  for (float x = 5.0f; x <= 7.0f; x += 0.25f) {
    mover.GetTransform().SetPosition(Vec3(x, 0, 0));
    Steps(1);
  }
  EXPECT_EQ(bigLog->triggerExits, std::vector<std::string>{"Mover"});

  // Near the box but not touching it (the box's bounds hold it, its face does
  // not), then put deep inside at once: it enters all the same.
  GameObject& jumper = Ball("Jumper", Vec3(3.5f, 0, 3.5f));
  jumper.AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(3);
  EXPECT_EQ(bigLog->triggerEnters.size(), 1u);
  jumper.GetTransform().SetPosition(Vec3(0, 0, -0.5f));
  Steps(2);
  EXPECT_EQ(bigLog->triggerEnters, (std::vector<std::string>{"Mover", "Jumper"}));
}

TEST_F(ContactsTest, DisablingAColliderEndsItsContactsWithoutExit) {
  BuildZoneAndMover();
  WalkMover(-5, 0, 10);
  ASSERT_EQ(zoneLog->triggerEnters.size(), 1u);
  mover->GetComponent<Collider>()->SetEnabled(false);
  Steps(3);
  EXPECT_TRUE(zoneLog->triggerExits.empty());
  mover->GetComponent<Collider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(zoneLog->triggerEnters.size(), 2u) << "re-enabled inside: a fresh enter";
  mover->SetActive(false);
  Steps(3);
  EXPECT_TRUE(zoneLog->triggerExits.empty()) << "deactivation ends contacts silently too";
}

TEST_F(ContactsTest, TwoStaticCollidersNeverReportContacts) {
  GameObject& a = Box("A", Vec3(0), Vec3(2));
  a.GetComponent<Collider>()->SetIsTrigger(true);
  auto* log = a.AddComponent<ContactRecorder>();
  Box("B", Vec3(0.5f, 0, 0));
  Steps(5);
  EXPECT_TRUE(log->triggerEnters.empty()) << "at least one side needs a body";
}

TEST_F(ContactsTest, CollisionEnterAndExitCarryTheOtherCollider) {
  GameObject& floor = Floor();
  auto* floorLog = floor.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("Ball", Vec3(0, 2, 0));
  Rigidbody* rb = ball.AddComponent<Rigidbody>();
  auto* ballLog = ball.AddComponent<ContactRecorder>();
  Steps(60);
  ASSERT_EQ(ballLog->collisionEnters, std::vector<std::string>{"Floor"});
  EXPECT_EQ(floorLog->collisionEnters, std::vector<std::string>{"Ball"});
  EXPECT_GT(ballLog->lastCollision.contactCount, 0);
  EXPECT_GT(ballLog->lastCollision.contacts[0].normal.y, 0.9f) << "the normal points from the floor to the ball";
  EXPECT_EQ(ballLog->lastCollision.rigidbody, nullptr);
  EXPECT_EQ(floorLog->lastCollision.rigidbody, rb);
  rb->SetVelocity(Vec3(0, 8, 0));
  Steps(10);
  EXPECT_EQ(ballLog->collisionExits, std::vector<std::string>{"Floor"});
  EXPECT_EQ(floorLog->collisionExits, std::vector<std::string>{"Ball"});
}

// A component that takes no collision callbacks; it only marks its object.
class Quiet : public Component {};

TEST_F(ContactsTest, KinematicOnKinematicOrStaticTouchesOnlyForACollisionListener) {
  GameObject& wall = Box("Wall", Vec3(0), Vec3(2));
  wall.AddComponent<Quiet>();
  GameObject& a = Ball("A", Vec3(-5, 0, 0));
  a.AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject& b = Ball("B", Vec3(5, 0, 0));
  b.AddComponent<Rigidbody>()->SetIsKinematic(true);
  a.GetTransform().SetPosition(Vec3(0.5f, 0, 0));
  b.GetTransform().SetPosition(Vec3(0.9f, 0, 0));
  Steps(3);
  EXPECT_EQ(Physics().TouchingPairCount(), 0u) << "nobody reads those contacts";

  // A listener that is there when the two come near gets its callbacks.
  a.GetTransform().SetPosition(Vec3(-5, 0, 0));
  Steps(2);
  auto* log = a.AddComponent<ContactRecorder>();
  a.GetTransform().SetPosition(Vec3(0.5f, 0, 0));
  Steps(3);
  std::vector<std::string> names = log->collisionEnters;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "Wall"}));

  // A dynamic body always collides, listener or not.
  GameObject& c = Ball("C", Vec3(0, 3, 0));
  c.AddComponent<Rigidbody>();
  Steps(60);
  EXPECT_LT(c.GetTransform().Position().y, 2.9f);
  EXPECT_GT(c.GetTransform().Position().y, 0.5f) << "it lands on the wall instead of falling through";
}

TEST_F(ContactsTest, AQuietPairAlreadyOverlappingTouchesOnceOneSideListensOrIsDynamic) {
  // What the pair filter remembers about each side must not outlive a change.
  GameObject& a = Ball("A", Vec3(0, 0, 0));
  a.AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject& b = Ball("B", Vec3(0.5f, 0, 0));
  auto* bBody = b.AddComponent<Rigidbody>();
  bBody->SetIsKinematic(true);
  Steps(3);
  EXPECT_EQ(Physics().TouchingPairCount(), 0u);
  auto* log = a.AddComponent<ContactRecorder>();
  Steps(2);
  EXPECT_EQ(log->collisionEnters, std::vector<std::string>{"B"});
  Destroy(log);
  Steps(2);
  GameObject& c = Ball("C", Vec3(5, 0, 0));
  auto* cBody = c.AddComponent<Rigidbody>();
  cBody->SetIsKinematic(true);
  cBody->SetUseGravity(false);
  c.GetTransform().SetPosition(Vec3(-0.5f, 0, 0));
  Steps(2);
  const size_t quiet = Physics().TouchingPairCount();
  cBody->SetIsKinematic(false);
  Steps(2);
  EXPECT_GT(Physics().TouchingPairCount(), quiet) << "a dynamic body's pairs are found at once";
}

TEST_F(ContactsTest, ChildColliderReportsToItselfAndToItsBodysObject) {
  GameObject& zone = Box("Zone", Vec3(0), Vec3(2));
  zone.GetComponent<Collider>()->SetIsTrigger(true);
  GameObject& root = scene.CreateObject("Hero");
  root.GetTransform().SetPosition(Vec3(-5, 0, 0));
  root.AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* rootLog = root.AddComponent<ContactRecorder>();
  GameObject& hand = scene.CreateObject("Hand", &root.GetTransform());
  hand.AddComponent<SphereCollider>();
  auto* handLog = hand.AddComponent<ContactRecorder>();
  root.GetTransform().SetPosition(Vec3(0));
  Steps(2);
  EXPECT_EQ(handLog->triggerEnters, std::vector<std::string>{"Zone"});
  EXPECT_EQ(rootLog->triggerEnters, std::vector<std::string>{"Zone"});
}

TEST_F(ContactsTest, LayersThatIgnoreEachOtherNeverTouch) {
  Layers::Reset();
  // Layer 8 ignores itself for this test only.
  Layers::SetCollision(8, 8, false);
  BuildZoneAndMoverOnLayers(8, 8);
  WalkMover(-5, 5, 20);
  EXPECT_TRUE(zoneLog->triggerEnters.empty());
  Layers::Reset();
}

TEST_F(ContactsTest, MadeATriggerAtRunTimeItReportsTriggerContacts) {
  Floor();
  GameObject& item = Box("Item", Vec3(0, 0.5f, 0));
  item.AddComponent<Rigidbody>();
  auto* log = item.AddComponent<ContactRecorder>();
  Steps(20);
  ASSERT_EQ(log->collisionEnters.size(), 1u);
  item.GetComponent<Rigidbody>()->SetUseGravity(false);
  item.GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
  item.GetComponent<Collider>()->SetIsTrigger(true);
  Steps(2);
  EXPECT_EQ(log->triggerEnters, std::vector<std::string>{"Floor"});
  EXPECT_TRUE(log->collisionExits.empty()) << "the switch ends the collision silently";
}

// The broadphase looks again only around what moved out of its fattened
// bounds; a pair whose filter answer changes while both sides stay put must
// still be found, and one kept only by those bounds must still come and go.
TEST_F(ContactsTest, APairTheFilterTurnedDownIsFoundOnceItsSideListensWithoutMoving) {
  Box("Wall", Vec3(0), Vec3(2));
  GameObject& walker = Ball("Walker", Vec3(0.5f, 0, 0));
  walker.AddComponent<Rigidbody>()->SetIsKinematic(true);
  // Already a compound of two, so that a third child keeps its shape type.
  scene.CreateObject("Foot", &walker.GetTransform()).AddComponent<SphereCollider>();
  GameObject& hand = scene.CreateObject("Hand", &walker.GetTransform());
  auto* handCollider = hand.AddComponent<SphereCollider>();
  auto* handLog = hand.AddComponent<ContactRecorder>();
  handCollider->SetEnabled(false);
  // Nudged within its bounds every step, the walker's leaf never changes.
  float x = 0.5f;
  auto nudge = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      x += 0.001f;
      walker.GetTransform().SetPosition(Vec3(x, 0, 0));
      Steps(1);
    }
  };
  nudge(3);
  EXPECT_EQ(Physics().TouchingPairCount(), 0u) << "a quiet body on a quiet wall";
  handCollider->SetEnabled(true);  // the body now carries a listener
  nudge(2);
  EXPECT_EQ(handLog->collisionEnters, std::vector<std::string>{"Wall"});
}

TEST_F(ContactsTest, LayersMadeToCollideAgainTouchWithoutMoving) {
  Layers::Reset();
  Layers::SetCollision(8, 8, false);
  BuildZoneAndMoverOnLayers(8, 8);
  WalkMover(0.3f, 0.32f, 4);
  EXPECT_TRUE(zoneLog->triggerEnters.empty());
  Layers::SetCollision(8, 8, true);
  WalkMover(0.32f, 0.33f, 2);
  EXPECT_EQ(zoneLog->triggerEnters, std::vector<std::string>{"Mover"});
  Layers::Reset();
}

TEST_F(ContactsTest, AnObjectMovedToALayerThatCollidesTouchesWithoutMoving) {
  Layers::Reset();
  Layers::SetCollision(8, 9, false);
  BuildZoneAndMoverOnLayers(8, 9);
  WalkMover(0.3f, 0.32f, 4);
  EXPECT_TRUE(zoneLog->triggerEnters.empty());
  mover->SetLayer(8);
  WalkMover(0.32f, 0.33f, 2);
  EXPECT_EQ(zoneLog->triggerEnters, std::vector<std::string>{"Mover"});
  Layers::Reset();
}

TEST_F(ContactsTest, APairHeldOnlyByFattenedBoundsLeavesAndComesBack) {
  // The zone spans x in [-1, 1]; the mover's radius is 0.5. At -1.56 the two
  // are 0.06 apart: no contact, but the mover's fattened bounds still reach.
  BuildZoneAndMover();
  const float path[] = {-1.3f, -1.56f, -1.56f, -1.56f, -1.3f, -1.3f, -1.56f, -1.56f, -5.0f};
  std::vector<int> enters, exits;
  for (float at : path) {
    mover->GetTransform().SetPosition(Vec3(at, 0, 0));
    Steps(1);
    enters.push_back(static_cast<int>(zoneLog->triggerEnters.size()));
    exits.push_back(static_cast<int>(zoneLog->triggerExits.size()));
  }
  EXPECT_EQ(enters, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 2}));
  EXPECT_EQ(exits, (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 2, 2}));
}

// The broadphase keeps a moving object's tree leaf loose around it, so that
// small moves cost no tree update; pairs held by those loose leaves must
// still touch only when the shapes do. The mover's surface meets the zone's
// face at x = -1.5 and leaves its far face at x = 1.5, whatever the stride.
TEST_F(ContactsTest, LooseTreeLeavesDoNotMakeTouchesComeEarlyOrLate) {
  struct Case {
    float stride;
    int steps;  // from x = -5 to 5
  };
  for (const Case c : {Case{0.1f, 100}, Case{0.25f, 40}, Case{0.5f, 20}}) {
    BuildZoneAndMover();
    int entered = -1, exited = -1;
    for (int i = 0; i <= c.steps; ++i) {
      mover->GetTransform().SetPosition(Vec3(-5 + c.stride * i, 0, 0));
      Steps(1);
      if (entered < 0 && !zoneLog->triggerEnters.empty()) entered = i;
      if (exited < 0 && !zoneLog->triggerExits.empty()) exited = i;
    }
    EXPECT_EQ(entered, static_cast<int>(std::lround(3.5f / c.stride))) << "stride " << c.stride;
    EXPECT_EQ(exited, static_cast<int>(std::lround(6.5f / c.stride)) + 1) << "stride " << c.stride;
    Destroy(zone);
    Destroy(mover);
    Steps(1);
  }
}


// A body with no solid collider of its own (a bullet's root, its trigger on
// a child) is kept out of the broadphase's way; its trigger still works,
// and once a solid collider joins it, it is found and touches where it
// stands, and is out of the way again once the collider goes.
TEST_F(ContactsTest, ABodyWithoutSolidCollidersIsFoundWhereItStandsOnceOneJoins) {
  BuildZoneAndMover();
  GameObject& shell = scene.CreateObject("Shell");
  shell.GetTransform().SetPosition(Vec3(-5, 0, 0));
  shell.AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject& spark = scene.CreateObject("Spark", &shell.GetTransform());
  auto* sparkCollider = spark.AddComponent<SphereCollider>();
  sparkCollider->SetRadius(0.2f);
  sparkCollider->SetIsTrigger(true);
  for (int i = 0; i <= 20; ++i) {
    shell.GetTransform().SetPosition(Vec3(-5 + 0.5f * i, 0, 3));  // beside the zone, then through it below
    Steps(1);
  }
  for (int i = 0; i <= 20; ++i) {
    shell.GetTransform().SetPosition(Vec3(-5 + 0.5f * i, 0, 0));
    Steps(1);
  }
  EXPECT_EQ(zoneLog->triggerEnters, std::vector<std::string>{"Spark"});
  EXPECT_EQ(zoneLog->triggerExits, std::vector<std::string>{"Spark"});

  const auto hitsShellAt = [&](float x) {
    RaycastHit hit;
    return Physics().Raycast(Vec3(x, 5, 0), Vec3(0, -1, 0), hit, 10, LayerMask::All(),
                             QueryTriggerInteraction::Ignore) &&
           hit.collider->GetGameObject().Name() == "Shell";
  };
  shell.GetTransform().SetPosition(Vec3(0.5f, 0, 0));
  Steps(2);
  EXPECT_FALSE(hitsShellAt(0.5f));
  auto* solid = shell.AddComponent<SphereCollider>();
  solid->SetRadius(0.3f);
  EXPECT_TRUE(hitsShellAt(0.5f)) << "found at once, before any step";
  Steps(1);
  EXPECT_EQ(zoneLog->triggerEnters, (std::vector<std::string>{"Spark", "Spark", "Shell"})) << "put back inside, then solid";
  solid->SetEnabled(false);
  Steps(1);
  EXPECT_FALSE(hitsShellAt(0.5f));
  shell.GetTransform().SetPosition(Vec3(-0.5f, 0, 0));
  Steps(1);
  solid->SetEnabled(true);
  EXPECT_TRUE(hitsShellAt(-0.5f));
  EXPECT_FALSE(hitsShellAt(0.5f));
}

// A trigger on the move (as a bullet is) is walked only against the parts
// of the trees holding layers it collides with. Among still neighbours on
// two layers, of which its own collides with one, it must meet exactly
// those of that one, in the order it reaches them, however the tree groups
// the two kinds; and a neighbour moved to the other layer while the trigger
// is away must be met, or passed, by its new layer on the way back.
TEST_F(ContactsTest, AMovingTriggerMeetsExactlyTheNeighboursItsLayerCollidesWith) {
  Layers::Reset();
  Layers::SetCollision(8, 10, false);
  // Kinematic bodies standing still keep their leaves among the moving
  // ones, so that the step walks around what moved rather than both trees.
  for (int i = 0; i < 6; ++i) Ball("Post", Vec3(3.0f * i, 0, 30)).AddComponent<Rigidbody>()->SetIsKinematic(true);
  std::vector<GameObject*> row;
  for (int i = 0; i < 12; ++i) {
    std::string name = "N";
    name += std::to_string(i);
    GameObject& n = scene.CreateObject(name);
    n.SetLayer(i % 3 == 0 ? 9 : 10);
    n.GetTransform().SetPosition(Vec3(2.0f * i, 0, 0));
    n.AddComponent<BoxCollider>();
    row.push_back(&n);
  }
  GameObject& shot = scene.CreateObject("Shot");
  shot.SetLayer(8);
  shot.GetTransform().SetPosition(Vec3(-4, 0, 0));
  shot.AddComponent<SphereCollider>()->SetRadius(0.3f);
  shot.GetComponent<Collider>()->SetIsTrigger(true);
  shot.AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* log = shot.AddComponent<ContactRecorder>();
  const auto fly = [&](float from, float to) {
    for (int i = 0; i <= 120; ++i) {
      shot.GetTransform().SetPosition(Vec3(from + (to - from) * i / 120, 0, 0));
      Steps(1);
    }
  };
  const std::vector<std::string> out = {"N0", "N3", "N6", "N9"};
  fly(-4, 26);
  EXPECT_EQ(log->triggerEnters, out);
  EXPECT_EQ(log->triggerExits, out);
  row[1]->SetLayer(9);
  row[3]->SetLayer(10);
  Steps(3);
  log->triggerEnters.clear();
  log->triggerExits.clear();
  fly(26, -4);
  const std::vector<std::string> back = {"N9", "N6", "N1", "N0"};
  EXPECT_EQ(log->triggerEnters, back);
  EXPECT_EQ(log->triggerExits, back);
  Layers::Reset();
}

// The step's broadphase walks a quiet mover (a kinematic body nobody
// listens to) only against what can pair with a quiet side. Each change
// that makes a still object one of those must reach it before a quiet
// mover comes in; the change is made while the mover is far, so that only
// the walk around the mover can find the pair.
TEST(QuietPairsTest, AStillObjectThatCanNowPairWithQuietOnesIsMetByAQuietMover) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> build, change;
  };
  const Case cases[] = {
      {"a listener added to a kinematic body",
       [](GameObject& post) { post.AddComponent<Rigidbody>()->SetIsKinematic(true); },
       [](GameObject& post) { post.AddComponent<ContactRecorder>(); }},
      {"a kinematic body made dynamic",
       [](GameObject& post) {
         auto* body = post.AddComponent<Rigidbody>();
         body->SetIsKinematic(true);
         body->SetUseGravity(false);
       },
       [](GameObject& post) { post.GetComponent<Rigidbody>()->SetIsKinematic(false); }},
      {"a dynamic body back from parking",
       [](GameObject& post) {
         post.AddComponent<Rigidbody>()->SetUseGravity(false);
         post.GetComponent<Rigidbody>()->SetEnabled(false);
       },
       [](GameObject& post) { post.GetComponent<Rigidbody>()->SetEnabled(true); }},
      {"a trigger switched on",
       [](GameObject& post) {
         post.GetComponent<Collider>()->SetIsTrigger(true);
         post.GetComponent<Collider>()->SetEnabled(false);
       },
       [](GameObject& post) { post.GetComponent<Collider>()->SetEnabled(true); }},
      {"a collider made a trigger", [](GameObject&) {},
       [](GameObject& post) { post.GetComponent<Collider>()->SetIsTrigger(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Scene& s = world.ActiveScene();
    // Still things around, so that the step walks around what moved rather than both trees.
    for (int i = 0; i < 6; ++i) {
      GameObject& rock = s.CreateObject("Rock");
      rock.GetTransform().SetPosition(Vec3(20.0f + 3.0f * i, 0, 20));
      rock.AddComponent<BoxCollider>();
    }
    GameObject& post = s.CreateObject("Post");
    post.AddComponent<SphereCollider>();
    c.build(post);
    GameObject& mover = s.CreateObject("Mover");
    mover.GetTransform().SetPosition(Vec3(-6, 0, 0));
    mover.AddComponent<SphereCollider>();
    mover.AddComponent<Rigidbody>()->SetIsKinematic(true);
    world.StepFrames(3, Time::FixedDeltaTime());
    c.change(post);
    world.StepFrames(3, Time::FixedDeltaTime());
    size_t touched = 0;
    for (int i = 0; i <= 20; ++i) {
      mover.GetTransform().SetPosition(Vec3(-6.0f + 0.28f * i, 0, 0));
      world.StepFrames(1, Time::FixedDeltaTime());
      touched = std::max(touched, s.GetSystem<PhysicsWorld>().TouchingPairCount());
    }
    EXPECT_EQ(touched, 1u);
  }
}

}  // namespace
}  // namespace sb::test
