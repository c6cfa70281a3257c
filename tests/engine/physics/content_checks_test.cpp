/*
 * Reads collider and rigidbody fields from JSON through the type registry and checks which values
 * are accepted and what the refusals say. The helper builds a detached object, gives its reader a
 * scene path, object path and component name, and hands back the context's verdict and error text.
 * A second route sets a bad value by a setter on a live object and catches the message through the
 * log sink.
 */
#include <gtest/gtest.h>

#include "engine/data/read_context.h"
#include "engine/data/register_engine.h"
#include "engine/physics/physics.h"
#include "engine/services/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sb::test {
namespace {

// Reads a component's fields from JSON the way the loader does, then its check.
bool ReadComponent(const char* type, const Json& fields, std::string& error) {
  TypeRegistry& reg = TypeRegistry::Instance();
  RegisterEngineTypes(reg);
  const TypeInfo* info = reg.Find(type);
  EXPECT_NE(info, nullptr) << type;
  std::unique_ptr<Object> obj = info->makeObject();
  ReadContext ctx("scenes/test.json");
  ctx.SetObjectPath("Level/Crate");
  ctx.SetComponent(type);
  for (auto& [name, value] : fields.items()) {
    const FieldInfo* f = info->FindField(name);
    EXPECT_NE(f, nullptr) << name;
    // The first refused field ends the loop, so the error returned belongs to that field and later
    // values are not applied.
    if (!f->read(obj.get(), value, ctx)) break;
  }
  // Runs after the fields, because it is handed the filled object, and is skipped once a field has
  // failed.
  if (!ctx.Failed() && info->customRead) info->customRead(*obj, fields, ctx);
  error = ctx.Error();
  return !ctx.Failed();
}

TEST(PhysicsContent, BadColliderValuesAreRefusedWithTheirPlace) {
  struct Case {
    const char* type;
    const char* json;
    bool ok;
  };
  // The failing mesh row has one vertex, so index 0 is valid while 1 and 2 point past the end; the
  // passing one has three vertices for the same three indices.
  const Case cases[] = {
      {"BoxCollider", R"({"_size": [1, 2, 3], "_isTrigger": true, "_center": [0, 1, 0]})", true},
      {"BoxCollider", R"({"_size": [1, -2, 3]})", false},
      {"SphereCollider", R"({"_radius": -0.5})", false},
      {"CapsuleCollider", R"({"_radius": 0.5, "_height": -1})", false},
      {"CapsuleCollider", R"({"_direction": 3})", false},
      {"MeshCollider", R"({"_vertices": [[0,0,0],[1,0,0],[0,0,1]], "_triangles": [0, 2, 1]})", true},
      {"MeshCollider", R"({"_vertices": [[0,0,0]], "_triangles": [0, 1, 2]})", false},
      {"Rigidbody", R"({"_mass": 0})", false},
      {"Rigidbody", R"({"_mass": 3, "_isKinematic": true, "_useGravity": false})", true},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ReadComponent(c.type, Json::parse(c.json), error), c.ok) << c.type << " " << c.json;
    if (!c.ok) {
      EXPECT_NE(error.find("Level/Crate"), std::string::npos) << error;
    }
  }
}

TEST(PhysicsContent, ForceModesReadByName) {
  RegisterEngineTypes(TypeRegistry::Instance());
  ReadContext ctx("x.json");
  ForceMode mode = ForceMode::Force;
  ASSERT_TRUE(FieldCodec<ForceMode>::Read(Json("VelocityChange"), mode, ctx)) << ctx.Error();
  EXPECT_EQ(mode, ForceMode::VelocityChange);
}

TEST_F(PhysicsTest, ANegativeSizeSetInCodeIsAnErrorNamingTheObject) {
  std::vector<std::string> errors;
  Log::SetSink([&](bool isError, std::string_view line) {
    if (isError) errors.emplace_back(line);
  });
  GameObject& parent = scene.CreateObject("Level");
  GameObject& crate = Box("Crate", Vec3(0), Vec3(1), &parent.GetTransform());
  crate.GetComponent<BoxCollider>()->SetSize(Vec3(-1, 1, 1));
  // The sink holds a reference to the local vector, so it is removed before the ASSERT below,
  // which can leave the test early.
  Log::SetSink(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Level/Crate"), std::string::npos) << errors[0];
  EXPECT_EQ(crate.GetComponent<BoxCollider>()->Size(), Vec3(1)) << "the old size stays";
}

}  // namespace
}  // namespace sb::test
