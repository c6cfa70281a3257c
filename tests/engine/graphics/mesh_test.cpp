/*
 * Checks mesh data and the components that hold it: primitive geometry, blend shapes, the scene's
 * list of renderers and the sharing of primitive meshes. Geometry is tested straight on the
 * generated arrays, by comparing triangle winding with an expected direction and the bounds with
 * the requested size. The later tests go through a world and scene, since enabling, loading from
 * content and mesh sharing only show there. Sharing is observed by comparing mesh pointers, not
 * contents.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/data/register_engine.h"
#include "engine/data/registry.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"

namespace sb {
namespace {

// One row of the primitive table. The maker is a plain function pointer, so the lambdas in the
// table can't capture anything and must spell out their sizes themselves.
struct ShapeCase {
  const char* name;
  std::unique_ptr<Mesh> (*make)();
  Vec3 extents;  // expected half size of the bounds
};

// Every triangle of a closed primitive faces away from its centre, and the
// vertex normals agree with the faces; this is what culling and lighting need.
TEST(Primitives, TrianglesFaceOutwardAndBoundsMatchTheSize) {
  const ShapeCase cases[] = {
      {"box", [] { return Mesh::CreateBox({2, 1, 4}); }, {1, 0.5f, 2}},
      {"rounded box", [] { return Mesh::CreateRoundedBox({2, 1, 4}, 0.2f, 3); }, {1, 0.5f, 2}},
      {"sphere", [] { return Mesh::CreateSphere(0.5f, 16, 12); }, {0.5f, 0.5f, 0.5f}},
      {"capsule", [] { return Mesh::CreateCapsule(0.3f, 2.0f, 16, 8); }, {0.3f, 1.0f, 0.3f}},
      {"cylinder", [] { return Mesh::CreateCylinder(0.5f, 2.0f, 16); }, {0.5f, 1.0f, 0.5f}},
      {"cone", [] { return Mesh::CreateCone(0.5f, 1.0f, 16); }, {0.5f, 0.5f, 0.5f}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.make();
    // Fatal on failure, because the loop below reads three indices at a time and would run past
    // the end on a partial triangle.
    ASSERT_EQ(m->indices.size() % 3, 0u);
    ASSERT_EQ(m->normals.size(), m->positions.size());
    // The shapes are convex, so their middle lies inside and works as the reference point for what
    // counts as outward.
    Vec3 centre = m->GetBounds().Center();
    int inward = 0, disagree = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], cc = m->positions[m->indices[i + 2]];
      // The winding sets the direction of this normal: swapping two corners flips it. Its length
      // is twice the triangle's area, which is why near-zero lengths can be skipped as having no
      // usable direction.
      Vec3 n = glm::cross(b - a, cc - a);
      if (glm::length(n) < 1e-9f) continue;  // degenerate at poles
      Vec3 mid = (a + b + cc) / 3.0f;
      if (glm::dot(n, mid - centre) < 0) ++inward;
      // Samples the normal of the first corner only; a negative dot product means it points more
      // than 90 degrees away from the face.
      if (glm::dot(n, m->normals[m->indices[i]]) < 0) ++disagree;
    }
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(disagree, 0);
    Vec3 e = m->GetBounds().Extents();
    EXPECT_NEAR(e.x, c.extents.x, 1e-3f);
    EXPECT_NEAR(e.y, c.extents.y, 1e-3f);
    EXPECT_NEAR(e.z, c.extents.z, 1e-3f);
  }
}

TEST(Primitives, PlaneFacesUpAndQuadFacesTheCamera) {
  auto plane = Mesh::CreatePlane({4, 4}, 2);
  auto quad = Mesh::CreateQuad({1, 1});
  for (auto* m : {plane.get(), quad.get()}) {
    // The plane is seen from above, while the quad faces -z, towards a viewer who looks along +z.
    Vec3 want = m == plane.get() ? Vec3(0, 1, 0) : Vec3(0, 0, -1);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), want), 0);
    }
  }
}

TEST(BlendShapes, WeightsArePercentAndAddUp) {
  auto m = Mesh::CreateBox({1, 1, 1});
  // A blend shape holds one offset per vertex, so both arrays are sized from the mesh.
  std::vector<Vec3> up(m->VertexCount(), Vec3(0, 1, 0)), right(m->VertexCount(), Vec3(2, 0, 0));
  int a = m->AddBlendShape("Up", up);
  int b = m->AddBlendShape("Right", right);
  EXPECT_EQ(m->GetBlendShapeIndex("Right"), b);
  EXPECT_EQ(m->GetBlendShapeIndex("Missing"), -1);
  std::vector<Vec3> pos, nrm;
  m->ApplyBlendShapes({50, 25}, pos, nrm);
  // Half of (0, 1, 0) plus a quarter of (2, 0, 0) moves the vertex by (0.5, 0.5, 0).
  EXPECT_EQ(pos[0], m->positions[0] + Vec3(0.5f, 0.5f, 0));
  // Without weights the output must go back to the base positions, even though the vectors still
  // hold the previous result.
  m->ApplyBlendShapes({}, pos, nrm);
  EXPECT_EQ(pos[0], m->positions[0]);
  (void)a;
}

TEST(BlendShapes, RendererKeepsItsOwnWeightsAndIgnoresUnknownShapes) {
  World world;
  world.NewScene("g");
  GameObject& go = world.ActiveScene().CreateObject("Head");
  auto* r = go.AddComponent<MeshRenderer>();
  auto mesh = Mesh::CreateSphere(0.5f, 8, 6);
  mesh->AddBlendShape("Puff", std::vector<Vec3>(mesh->VertexCount(), Vec3(0.1f)));
  // The renderer takes ownership and the local pointer is empty from here on, so the shape has to
  // be added first.
  r->SetMesh(std::move(mesh));
  uint32_t v = r->WeightsVersion();
  r->SetBlendShapeWeight(0, 80);
  // The mesh has one shape, so index 3 must be ignored and read back as 0.
  r->SetBlendShapeWeight(3, 50);
  EXPECT_EQ(r->GetBlendShapeWeight(0), 80);
  EXPECT_EQ(r->GetBlendShapeWeight(3), 0);
  EXPECT_GT(r->WeightsVersion(), v);
  v = r->WeightsVersion();
  // Setting the same weight again must not raise the version, which should move only on a real
  // change.
  r->SetBlendShapeWeight(0, 80);
  EXPECT_EQ(r->WeightsVersion(), v);
}

// The render list keeps the enabled renderers in the order they were
// enabled, whichever of them is switched off (the first, one in the middle,
// the newest) and however often one is switched off and on again.
TEST(RenderLists, KeepEnableOrderWhateverIsSwitchedOff) {
  World world;
  world.NewScene("g");
  Scene& scene = world.ActiveScene();
  std::vector<GameObject*> parts;
  std::vector<Renderer*> all;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    // Keeps the object's address while more are created, so the scene must not relocate its
    // objects as it grows.
    parts.push_back(&scene.CreateObject(name));
    all.push_back(parts.back()->AddComponent<MeshRenderer>());
  }
  // Held by reference, so the later checks see the live list; a copy would stay at five entries.
  const auto& list = scene.GetSystem<RenderList>().Renderers();
  ASSERT_EQ(list, all);
  parts[4]->SetActive(false);  // the newest
  parts[0]->SetActive(false);  // the oldest
  parts[2]->SetActive(false);  // one in the middle
  EXPECT_EQ(list, (std::vector<Renderer*>{all[1], all[3]}));
  parts[2]->SetActive(true);
  parts[2]->SetActive(false);
  parts[2]->SetActive(true);
  parts[0]->SetActive(true);
  // Switching back on appends at the end: C returns before A, so both follow B and D, which never
  // left.
  EXPECT_EQ(list, (std::vector<Renderer*>{all[1], all[3], all[2], all[0]}));
}

// Content primitives of the same sizes share one mesh; any size that differs
// gets its own, built to that size, and a part built in code stays its own.
TEST(Primitives, ContentRenderersShareOneMeshPerDistinctPrimitive) {
  // The content below names its component type as a string, so the types must be registered before
  // the scene is loaded.
  RegisterEngineTypes(TypeRegistry::Instance());
  World world;
  world.SetSceneBuilder([](Scene& s, int, std::string& err) {
    // Builds the JSON for one object with a single renderer; the fields argument is pasted in as
    // it stands and must itself be a JSON object.
    auto part = [](const char* name, const char* fields) {
      return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "MeshRenderer", "fields": )" + fields +
             "}]}";
    };
    const std::string text = R"({"type": "Scene", "objects": [)" +
                             part("ArmL", R"({"_primitive": "Capsule", "_radius": 0.1, "_height": 0.75})") + "," +
                             part("ArmR", R"({"_primitive": "Capsule", "_radius": 0.1, "_height": 0.75})") + "," +
                             part("Leg", R"({"_primitive": "Capsule", "_radius": 0.13, "_height": 0.75})") + "," +
                             part("Crate", R"({"_primitive": "Box", "_size": [1, 2, 3]})") + "," +
                             part("Sphere", R"({"_primitive": "Sphere", "_radius": 0.1, "_height": 0.75})") + "]}";
    return ContentLoader::BuildSceneJson(nlohmann::json::parse(text), "parts.json", s, err);
  });
  std::string err;
  // Fatal on failure, since the lookups below dereference what they find in the loaded scene.
  ASSERT_TRUE(world.LoadSceneNow(1, &err)) << err;
  Scene& s = world.ActiveScene();
  auto mesh = [&](const char* name) { return s.Find(name)->GetComponent<MeshRenderer>()->GetMesh(); };
  ASSERT_NE(mesh("ArmL"), nullptr);
  EXPECT_EQ(mesh("ArmL"), mesh("ArmR"));
  EXPECT_NE(mesh("ArmL"), mesh("Leg"));
  // The sphere repeats the arm's radius and height, so only the shape tells the two apart.
  EXPECT_NE(mesh("ArmL"), mesh("Sphere"));
  EXPECT_NEAR(mesh("ArmL")->GetBounds().Extents().x, 0.1f, 1e-5f);
  EXPECT_NEAR(mesh("Leg")->GetBounds().Extents().x, 0.13f, 1e-5f);
  // The height covers the whole capsule, caps included: half of 0.75 is 0.375.
  EXPECT_NEAR(mesh("Leg")->GetBounds().Extents().y, 0.375f, 1e-5f);
  const Vec3 crate = mesh("Crate")->GetBounds().Extents();
  EXPECT_NEAR(crate.x, 0.5f, 1e-5f);
  EXPECT_NEAR(crate.y, 1.0f, 1e-5f);
  EXPECT_NEAR(crate.z, 1.5f, 1e-5f);

  // One renderer given a mesh of its own leaves the shared one as it was.
  auto* own = s.Find("ArmR")->GetComponent<MeshRenderer>();
  // Uses the very values the content gave this arm, which shows that matching sizes alone don't
  // join a mesh set in code to the shared one.
  own->SetPrimitive(PrimitiveDesc{PrimitiveShape::Capsule, Vec3(1), 0.1f, 0.75f});
  EXPECT_NE(own->GetMesh(), mesh("ArmL"));
  EXPECT_NEAR(mesh("ArmL")->GetBounds().Extents().x, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace sb
