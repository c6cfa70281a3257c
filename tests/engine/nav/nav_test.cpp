/*
 * Builds small worlds out of box colliders, lets NavSurface bake them and checks how NavAgent
 * plans and walks on the result. The fixture's helpers lay out a surface with its floor and
 * obstacles first and add the agent afterwards, since an agent looks for its mesh when it is added
 * or enabled. From there a test either queries paths directly or steps the world and reads the
 * transform back. The last tests cover the bake itself: the error for an empty surface, and meshes
 * read from files under the content root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/services/log.h"

namespace sb::test {
namespace {

class NavTest : public ::testing::Test {
 protected:
  // Declared before scene, which binds to it: members are initialised in the order of their
  // declaration.
  World world;
  Scene& scene = world.ActiveScene();

  // A surface object with a floor (top at y = 0 in its space) of the given size.
  GameObject& Surface(const std::string& name, Vec3 position, Vec2 size) {
    GameObject& root = scene.CreateObject(name);
    root.GetTransform().SetPosition(position);
    root.AddComponent<NavSurface>();
    // The box is centred half a unit down and one unit thick, which puts its top at y = 0. It is a
    // child of the surface object, so it moves with it.
    Block(root, "Floor", Vec3(0, -0.5f, 0), Vec3(size.x, 1, size.y));
    return root;
  }
  // The position is in the parent's space, and the size goes on the collider, leaving the
  // transform's scale alone.
  GameObject& Block(GameObject& parent, const std::string& name, Vec3 localPos, Vec3 size) {
    GameObject& go = scene.CreateObject(name, &parent.GetTransform());
    go.GetTransform().SetLocalPosition(localPos);
    go.AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // The position is set before the component is added, so that the agent is placed from there.
  // Tests query the mesh right after this call, without a step in between.
  NavAgent& Agent(Vec3 position, float stoppingDistance = 0) {
    GameObject& go = scene.CreateObject("Agent");
    go.GetTransform().SetPosition(position);
    NavAgent* agent = go.AddComponent<NavAgent>();
    agent->SetStoppingDistance(stoppingDistance);
    return *agent;
  }
  // Runs whole frames at 60 a second and drops any fraction: 0.1 seconds is 6 frames.
  void Seconds(float s) { world.StepFrames(static_cast<int>(s * 60), 1.0f / 60); }
};

TEST_F(NavTest, AgentWalksAroundAnObstacleAndHaltsWithinItsStoppingDistance) {
  GameObject& ground = Surface("Ground", Vec3(0), Vec2(20, 20));
  // The wall covers z from -6 to 6 on a floor that reaches 10 either way, which leaves a gap of 4
  // units at each end to walk through.
  Block(ground, "Wall", Vec3(0, 1.5f, 0), Vec3(1, 3, 12));
  NavAgent& agent = Agent(Vec3(-5, 0, 0), 1.0f);
  ASSERT_TRUE(agent.IsOnNavMesh());
  const Vec3 target(5, 0, 0);
  NavPath path;
  ASSERT_TRUE(agent.CalculatePath(target, path));
  EXPECT_EQ(path.Status(), NavPathStatus::Complete);
  // A straight path has two corners, its start and its end; a third means that it bends.
  EXPECT_GE(path.Corners().size(), 3u) << "the straight line is blocked";
  ASSERT_TRUE(agent.SetPath(path));
  const Transform& t = agent.GetTransform();
  // Stepped frame by frame, because a check at the end alone would not notice a walk through the
  // wall. The 15 seconds are a generous limit for the detour.
  for (int frame = 0; frame < 60 * 15; ++frame) {
    world.Step(1.0f / 60);
    Vec3 p = t.Position();
    ASSERT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "walked through the wall at frame " << frame;
  }
  const float d = glm::length(t.Position() - target);
  EXPECT_LE(d, 1.0f + 0.05f);
  EXPECT_GE(d, 0.8f) << "stops at its stopping distance, not on the target";
  EXPECT_NEAR(glm::length(agent.Velocity()), 0.0f, 1e-3f);
  EXPECT_GT(std::abs(t.Forward().x) + std::abs(t.Forward().z), 0.5f) << "it turned to walk";
}

TEST_F(NavTest, MoveSlidesAlongTheSurfaceAndNeverLeavesIt) {
  Surface("Ground", Vec3(0, 2, 0), Vec2(10, 10));
  NavAgent& agent = Agent(Vec3(0, 2, 0));
  // Asks for 30 units along x and 10 along z in all. The floor ends 5 units out, so x must stop at
  // the edge while z still gains ground.
  for (int i = 0; i < 100; ++i) agent.Move(Vec3(0.3f, 0, 0.1f));
  Vec3 p = agent.GetTransform().Position();
  EXPECT_LE(p.x, 5.0f - 0.45f) << "the edge less the agent radius";
  EXPECT_GT(p.z, 1.0f) << "slides along the edge";
  EXPECT_NEAR(p.y, 2.0f, 0.15f);
  // A push straight down must not take the agent off the surface's height.
  agent.Move(Vec3(0, -50, 0));
  EXPECT_NEAR(agent.GetTransform().Position().y, 2.0f, 0.15f);
}

TEST_F(NavTest, SwitchingSurfacesMovesTheAgentToTheNewOne) {
  // A covers x from -11 to -1 and B from 1 to 11, with a gap of 2 units between them.
  GameObject& a = Surface("A", Vec3(-6, 0, 0), Vec2(10, 10));
  GameObject& b = Surface("B", Vec3(6, 0, 0), Vec2(10, 10));
  b.GetComponent<NavSurface>()->SetEnabled(false);
  NavAgent& agent = Agent(Vec3(-1.5f, 0, 0));
  EXPECT_EQ(agent.Surface(), a.GetComponent<NavSurface>());
  agent.SetEnabled(false);
  a.GetComponent<NavSurface>()->SetEnabled(false);
  b.GetComponent<NavSurface>()->SetEnabled(true);
  // The middle of the gap is equally far from both surfaces, so only their enabled state can
  // decide. The agent is off during the swap and picks its surface anew when it is enabled.
  agent.GetTransform().SetPosition(Vec3(0, 0, 0));
  agent.SetEnabled(true);
  EXPECT_EQ(agent.Surface(), b.GetComponent<NavSurface>());
  EXPECT_GE(agent.GetTransform().Position().x, 1.0f - 1e-3f) << "placed on B, inside its edge";
  NavPath path;
  EXPECT_FALSE(agent.CalculatePath(Vec3(-6, 0, 0), path)) << "A is no longer reachable";
  EXPECT_EQ(path.Status(), NavPathStatus::Invalid);
}

TEST_F(NavTest, AnAgentOnAMovingSurfaceRidesAlong) {
  GameObject& lift = Surface("Elevator", Vec3(0), Vec2(4, 4));
  NavAgent& agent = Agent(Vec3(1, 0, 0.5f));
  Seconds(0.1f);
  // Read after a few frames, so that any settling onto the mesh is not counted as riding.
  const Vec3 before = agent.GetTransform().Position();
  for (int i = 0; i < 60; ++i) {
    // Sixty shifts of 0.1 and 0.05 add up to the 6 and 3 units expected below.
    lift.GetTransform().Translate(Vec3(0.1f, 0.05f, 0));
    world.Step(1.0f / 60);
  }
  Vec3 moved = agent.GetTransform().Position() - before;
  EXPECT_NEAR(moved.x, 6.0f, 1e-3f);
  EXPECT_NEAR(moved.y, 3.0f, 1e-3f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
  // No step follows: Move must show in the transform at once, and on the surface where it now is.
  agent.Move(Vec3(0, 0, 0.5f));
  EXPECT_NEAR(agent.GetTransform().Position().z - before.z, 0.5f, 1e-3f) << "moves in the surface's frame";
}

TEST_F(NavTest, OnlyStaticGeometryIsBakedNotTheBodiesStandingOnIt) {
  // A character and a crate stand on the arena when it bakes; the elevator's
  // pad moves with the surface's own body and is its ground.
  GameObject& arena = Surface("Arena", Vec3(0), Vec2(20, 20));
  // Character and crate both stand on the line from x = -5 to 5 that is planned below, so a hole
  // baked for either would bend the path.
  GameObject& character = Block(arena, "Character", Vec3(0, 1, 0), Vec3(1, 2, 1));
  character.AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject& crate = Block(arena, "Crate", Vec3(4, 1, 0), Vec3(2, 2, 2));
  crate.AddComponent<Rigidbody>();
  GameObject& lift = scene.CreateObject("Lift");
  lift.GetTransform().SetPosition(Vec3(30, 0, 0));
  lift.AddComponent<Rigidbody>()->SetIsKinematic(true);
  lift.AddComponent<NavSurface>();
  // The pad has no body of its own and belongs to the lift's. If the bake left out everything
  // under a Rigidbody, this surface would have no ground at all.
  Block(lift, "Pad", Vec3(0, -0.25f, 0), Vec3(3, 0.5f, 3));
  NavAgent& agent = Agent(Vec3(-5, 0, 0));
  ASSERT_TRUE(agent.IsOnNavMesh());
  NavPath path;
  ASSERT_TRUE(agent.CalculatePath(Vec3(5, 0, 0), path));
  EXPECT_EQ(path.Status(), NavPathStatus::Complete);
  EXPECT_EQ(path.Corners().size(), 2u) << "a straight line: no holes where the bodies stood";
  ASSERT_TRUE(lift.GetComponent<NavSurface>()->EnsureBaked()) << "the pad is the lift's ground";
}

TEST_F(NavTest, PathsToUnreachableOrFarTargets) {
  GameObject& ground = Surface("Ground", Vec3(0), Vec2(10, 10));
  // The island is part of the same surface but starts at x = 17, 12 units beyond the floor's edge,
  // so it is baked yet cannot be walked to.
  Block(ground, "Island", Vec3(20, -0.5f, 0), Vec3(6, 1, 6));
  NavAgent& agent = Agent(Vec3(0));
  NavPath path;
  // A partial path still counts as success, so a caller that must arrive has to look at the status
  // too.
  EXPECT_TRUE(agent.CalculatePath(Vec3(20, 0, 0), path));
  EXPECT_EQ(path.Status(), NavPathStatus::Partial);
  EXPECT_LT(path.Corners().back().x, 5.0f) << "ends at the edge of the reachable part";
  // Nothing was baked near z = 80. The call fails and overwrites the Partial status left in the
  // reused path.
  EXPECT_FALSE(agent.CalculatePath(Vec3(0, 0, 80), path));
  EXPECT_EQ(path.Status(), NavPathStatus::Invalid);
}

// Every enemy plans to the same point in a frame, and the surface keeps its
// last nearest-polygon answer for that; a bake in between must not hand out
// a polygon of the old mesh.
TEST_F(NavTest, APlanToTheSamePointAfterABakeLooksItUpOnTheNewMesh) {
  GameObject& ground = Surface("Ground", Vec3(0), Vec2(20, 20));
  NavAgent& agent = Agent(Vec3(-1, 0, 0));
  const Vec3 target(8, 0, 0);
  NavPath path;
  ASSERT_TRUE(agent.CalculatePath(target, path));
  EXPECT_EQ(path.Status(), NavPathStatus::Complete);
  EXPECT_NEAR(glm::length(path.Corners().back() - target), 0.0f, 0.2f);

  // The floor shrinks to 15 by 15: the point is now off the ground's edge.
  scene.Find("Ground/Floor")->GetComponent<BoxCollider>()->SetSize(Vec3(15, 1, 15));
  // The target at x = 8 lay inside the old edge at 10 and lies outside the new one at 7.5. A
  // remembered polygon would still lead to 8.
  ASSERT_TRUE(ground.GetComponent<NavSurface>()->Bake());
  NavPath again;
  ASSERT_TRUE(agent.CalculatePath(target, again));
  EXPECT_LT(again.Corners().back().x, 7.5f) << "ends at the new edge";
  // The destination comes from the path's end, not from the point first asked for.
  ASSERT_TRUE(agent.SetPath(again));
  EXPECT_LT(agent.Destination().x, 7.5f) << "heads for the new edge";
}

TEST_F(NavTest, WithoutPositionUpdatesTheObjectStaysWhileTheAgentWalks) {
  Surface("Ground", Vec3(0), Vec2(10, 10));
  NavAgent& agent = Agent(Vec3(-3, 0, 0));
  // Read back instead of assuming (-3, 0, 0), as placing the agent on the mesh may shift its
  // object.
  const Vec3 placed = agent.GetTransform().Position();
  agent.SetUpdatePosition(false);
  ASSERT_TRUE(agent.SetDestination(Vec3(3, 0, 0)));
  Seconds(1);
  EXPECT_EQ(agent.GetTransform().Position(), placed);
  // The agent keeps a position apart from the transform, and that one has moved on by more than a
  // unit.
  EXPECT_GT(agent.Position().x, -2.0f);
}

TEST_F(NavTest, ADisabledAgentNeitherMovesNorHoldsItsObject) {
  Surface("Ground", Vec3(0), Vec2(10, 10));
  NavAgent& agent = Agent(Vec3(-3, 0, 0));
  const Vec3 placed = agent.GetTransform().Position();
  // The destination is set first, so that disabling has a walk to interrupt.
  ASSERT_TRUE(agent.SetDestination(Vec3(3, 0, 0)));
  agent.SetEnabled(false);
  Seconds(0.5f);
  EXPECT_EQ(agent.GetTransform().Position(), placed);
  // Seven units above the floor: an agent that still held its object would pull it back down.
  agent.GetTransform().SetPosition(Vec3(0, 7, 0));
  Seconds(0.1f);
  EXPECT_EQ(agent.GetTransform().Position(), Vec3(0, 7, 0));
}

TEST_F(NavTest, ASurfaceWithNothingToBakeIsAnErrorNamingIt) {
  std::vector<std::string> errors;
  // The sink holds a reference to errors, so it is taken out again before the vector goes away.
  // Each line is copied, as a string_view does not own its text.
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  GameObject& level = scene.CreateObject("Level");
  GameObject& empty = scene.CreateObject("Platform 2", &level.GetTransform());
  NavSurface* surface = empty.AddComponent<NavSurface>();
  // Three frames pass, yet one error is expected: the failure must not be reported again every
  // frame.
  Seconds(0.05f);
  Log::SetSink(nullptr);
  EXPECT_FALSE(surface->HasMesh());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Level/Platform 2"), std::string::npos) << errors[0];
}

// The meshes kept with the content are found by their input alone; a file
// that does not check out (another input's mesh, a damaged or cut-short
// file) is passed over for a bake of the same mesh.
TEST_F(NavTest, AKeptMeshIsReadForItsOwnInputOnlyAndAnythingElseIsBaked) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "kept_nav_content";
  // Files left by an earlier run would upset the count of exactly one below.
  fs::remove_all(root);
  fs::create_directories(root / "nav");
  // The content root is shared by the whole process, so the old one is kept and put back at the
  // end.
  const std::string oldRoot = Assets::ContentRoot();
  Assets::SetContentRoot(root.string());
  auto bytesOf = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto write = [](const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; };

  // Baked afresh into the folder: one file each, named by the input.
  NavSurface::SetBakeOutput((root / "nav").string());
  NavSurface* wide = Surface("Wide", Vec3(0), Vec2(20, 20)).GetComponent<NavSurface>();
  ASSERT_TRUE(wide->Bake());
  ASSERT_EQ(std::distance(fs::directory_iterator(root / "nav"), fs::directory_iterator()), 1);
  // Taken while it is the only file there. Directory order is unspecified, so the second file is
  // later found as the one that is not this.
  const fs::path wideFile = fs::directory_iterator(root / "nav")->path();
  NavSurface* narrow = Surface("Narrow", Vec3(-100, 0, 0), Vec2(4, 30)).GetComponent<NavSurface>();
  ASSERT_TRUE(narrow->Bake());
  NavSurface::SetBakeOutput("");
  EXPECT_FALSE(wide->FromKeptMesh());
  fs::path narrowFile;
  for (const auto& e : fs::directory_iterator(root / "nav"))
    if (e.path() != wideFile) narrowFile = e.path();
  ASSERT_FALSE(narrowFile.empty());
  const std::string kept = bytesOf(wideFile);
  const int polygons = wide->PolygonCount();
  ASSERT_GT(polygons, 0);

  // Elsewhere in the world: the input is in the surface's own space.
  NavSurface* again = Surface("Wide again", Vec3(100, 0, 0), Vec2(20, 20)).GetComponent<NavSurface>();
  ASSERT_TRUE(again->Bake());
  EXPECT_TRUE(again->FromKeptMesh());
  EXPECT_EQ(again->PolygonCount(), polygons);
  // Walks corner to corner across the mesh that was read, to show that it can be planned on and
  // not merely counted.
  NavAgent& agent = Agent(Vec3(92, 0, -8));
  ASSERT_EQ(agent.Surface(), again);
  NavPath path;
  ASSERT_TRUE(agent.CalculatePath(Vec3(108, 0, 8), path));
  EXPECT_EQ(path.Status(), NavPathStatus::Complete);

  // Changing one byte in the middle keeps the length, so only a check of the contents can notice
  // it.
  std::string flipped = kept;
  flipped[flipped.size() / 2] ^= 0x5a;
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"another input's mesh", bytesOf(narrowFile)},
      {"a damaged mesh", flipped},
      {"a cut-short file", kept.substr(0, kept.size() - 9)},
      {"a file shorter than its header", kept.substr(0, 12)},
      {"an empty file", ""},
  };
  // Each bad file takes the name that the wide input looks up. The narrow mesh is intact in
  // itself, so it has to be turned down for belonging to another input.
  for (const auto& b : bad) {
    write(wideFile, b.bytes);
    ASSERT_TRUE(again->Bake()) << b.what;
    EXPECT_FALSE(again->FromKeptMesh()) << b.what;
    EXPECT_EQ(again->PolygonCount(), polygons) << b.what;
  }
  Assets::SetContentRoot(oldRoot);
  fs::remove_all(root);
}

}  // namespace
}  // namespace sb::test
