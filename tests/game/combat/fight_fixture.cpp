/*
 * Turns short test descriptions into JSON scene text and loads it into the fixture's world. SetUp
 * prepares process-wide state (types, layers, time scale, random seed, prefs), which has to be in
 * place before Build names a type or a layer. Build joins the shared objects, the hero and the
 * caller's objects into one scene; tests then reach objects by path and may pin them in place.
 */
#include "fight_fixture.h"

#include <sstream>

#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/physics/layers.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "player/hero_fixture.h"

namespace fight_test {

namespace {
std::string Vec(sb::Vec3 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}
}  // namespace

// The box is 2 high and centred 1 above the origin, so position marks its feet: at y 0 it spans 0
// to 2. Name and layer are pasted in unescaped and must hold no quotes or backslashes.
std::string Probe(const std::string& name, sb::Vec3 position, int health, const std::string& layer, float size) {
  return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "transform": {"position": )" + Vec(position) +
         R"(}, "components": [
      {"type": "Rigidbody", "fields": {"_isKinematic": true, "_useGravity": false}},
      {"type": "BoxCollider", "fields": {"_size": )" +
         Vec(sb::Vec3(size, 2, size)) + R"(, "_center": [0, 1, 0]}},
      {"type": "ProbeTarget", "fields": {"health": )" +
         std::to_string(health) + "}}]}";
}

std::string Wall(const std::string& name, sb::Vec3 position, sb::Vec3 size, const std::string& layer) {
  return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "transform": {"position": )" + Vec(position) +
         R"(}, "components": [{"type": "BoxCollider", "fields": {"_size": )" + Vec(size) + "}}]}";
}

void FightLevel::SetUp() {
  hero_test::RegisterTypes();
  sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  // The registry outlives a test while SetUp runs again for the next, so the type is added only
  // when absent.
  if (!registry.Find<ProbeTarget>()) registry.Add<ProbeTarget, game::AbbilityTarget>("ProbeTarget");
  std::string error;
  ASSERT_TRUE(sb::Layers::Load(sb::Assets::Resolve("layers.json"), error)) << error;
  sb::Time::SetTimeScale(1);
  // A fixed seed gives every test the same random draws from its start.
  sb::Random::InitState(7);
  sb::Prefs::OpenInMemory();
}

void FightLevel::TearDown() {
  // The scale is global; a test that slowed time must not pass it on.
  sb::Time::SetTimeScale(1);
  sb::Prefs::Close();
}

std::string FightLevel::SharedObjects() {
  return R"(
    {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
    {"name": "Refs", "components": [{"type": "ReferencesHolder", "fields": {
        "_player": {"ref": "Hero"}, "_timeScaler": {"ref": "Time"}, "_levelLoader": {"ref": "Loader"}}}]},
    {"name": "Time", "components": [{"type": "TimeScaler"}]},
    {"name": "Loader", "components": [{"type": "LevelLoader"}]},)";
}

// The hero closes the fixed part of the list, so the joining comma is added only when objects is
// not empty. A trailing comma would not be valid JSON.
void FightLevel::Build(const std::string& objects) {
  // The hero stands at the origin facing +z, with an aim rig whose root
  // target the lasers turn.
  const std::string level = R"({"type": "Scene", "objects": [)" + SharedObjects() + R"(
    {"name": "Hero", "layer": "Player", "components": [
        {"type": "DamageReciever", "fields": {"health": 100}},
        {"type": "TestMoveHandler"},
        {"type": "PlayerMove", "fields": {"_moveHandler": {"ref": "Hero"}, "_inertion": 10}},
        {"type": "MeshChanger"},
        {"type": "TwistChainConstraint", "fields": {"_weight": 0, "_root": {"ref": "Hero/Spine"},
            "_tip": {"ref": "Hero/Spine/Chest"}, "_rootTarget": {"ref": "Hero/AimTarget"}}},
        {"type": "PlayerController", "fields": {"_twistChainConstraint": {"ref": "Hero"}}}],
     "children": [
        {"name": "Spine", "transform": {"position": [0, 1, 0]}, "children": [
            {"name": "Chest", "transform": {"position": [0, 0.3, 0]}}]},
        {"name": "AimTarget", "transform": {"position": [0, 1.3, 0]}}]})" +
                            (objects.empty() ? "" : ",\n" + objects) + "]}";
  hero_test::BuildScene(world, level);
}

// Both are set: the transform alone would be put back by the next OnUpdate, and the pin alone
// would wait for it.
void Pinned::Move(sb::Vec3 p) {
  pin = p;
  GetTransform().SetPosition(p);
}

void Pinned::OnUpdate() { GetTransform().SetPosition(pin); }

Pinned& FightLevel::Pin(const std::string& path) {
  auto* pinned = Object(path).AddComponent<Pinned>();
  // The pin starts at zero, so without this the next update would send the object to the origin.
  pinned->pin = Object(path).GetTransform().Position();
  return *pinned;
}

sb::GameObject& FightLevel::Object(const std::string& path) {
  sb::GameObject* go = world.ActiveScene().Find(path);
  EXPECT_TRUE(go) << path;
  return *go;
}

}  // namespace fight_test
