/*
 * Builds small levels from JSON text and resets the shared state they use. Build joins the
 * standard objects and a test's extras into one scene, which BuildScene parses, loads and births
 * in the active world. SetUp has to run before that, because it registers the component types
 * named in the text.
 */
#include "game/player/hero_fixture.h"

#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/input/input.h"
#include "engine/services/prefs.h"
#include "game/game.h"

namespace hero_test {

void RegisterTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  game::RegisterGameTypes(registry);
  // The lookup keeps the type from being added twice if the registry already holds it.
  if (!registry.Find<TestMoveHandler>()) registry.Add<TestMoveHandler, game::MoveHandler>("TestMoveHandler");
}

sb::Scene& BuildScene(sb::World& world, const std::string& sceneJson) {
  sb::Scene& scene = world.NewScene("test");
  std::string error;
  // Malformed JSON makes parse throw, whereas a loader error only records a test failure and the
  // function carries on.
  bool ok = sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(sceneJson), "scenes/test.json", scene, error);
  EXPECT_TRUE(ok) << error;
  std::vector<sb::GameObject*> roots = scene.Roots();
  scene.Birth(roots);
  return scene;
}

// heroExtra is pasted straight after the MeshChanger entry, so it must start with a comma unless
// it is empty. It lands before PlayerController, which stays the hero's last component.
std::string LevelObjects(int heroHealth, const std::string& heroExtra) {
  return R"(
    {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
    {"name": "Refs", "components": [{"type": "ReferencesHolder", "fields": {
        "_player": {"ref": "Hero"}, "_timeScaler": {"ref": "Time"}, "_levelLoader": {"ref": "Loader"}}}]},
    {"name": "Time", "components": [{"type": "TimeScaler"}]},
    {"name": "Loader", "components": [{"type": "LevelLoader"}]},
    {"name": "Hero", "components": [
        {"type": "DamageReciever", "fields": {"health": )" +
         std::to_string(heroHealth) + R"(}},
        {"type": "TestMoveHandler"},
        {"type": "PlayerMove", "fields": {"_moveHandler": {"ref": "Hero"}, "_inertion": 10}},
        {"type": "MeshChanger"})" +
         heroExtra + R"(,
        {"type": "PlayerController"}]})";
}

void HeroLevel::SetUp() {
  RegisterTypes();
  sb::Time::SetTimeScale(1);
  sb::Prefs::OpenInMemory();
}

void HeroLevel::TearDown() {
  // Unload while the test's own members live: components report being
  // disabled (MoveStopped and the like) into listeners the test added.
  world.NewScene("torn down");
  // A test may end while paused, and the time scale is static, so it is put back here.
  sb::Time::SetTimeScale(1);
  sb::Prefs::Close();
}

void HeroLevel::Build(const std::string& heroExtra, const std::string& extraObjects, int heroHealth) {
  BuildScene(world, R"({"type": "Scene", "objects": [)" + LevelObjects(heroHealth, heroExtra) + extraObjects + "]}");
}

}  // namespace hero_test
