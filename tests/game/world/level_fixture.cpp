/*
 * Writes small levels as JSON text, has the real loader build them and hands the tests live
 * objects to steer. SetUp resets the state that outlives a test, Build turns a LevelSpec into a
 * running scene through LevelJson, and the helpers then move the hero, raise events and kill
 * enemies. JSON references and the Find calls meet by scene path, so names such as P0, Hero or
 * Elevator/Guide/Arrow must change in both places together. The accessors look their object up on
 * each call and dereference it unchecked, so they need a Build that succeeded.
 */
#include "game/world/level_fixture.h"

#include <sstream>

#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/game.h"
#include "game/player/player_controller.h"
#include "game/world/elevator.h"
#include "game/world/platform.h"

namespace world_test {

// Only logs the frame number, so the spacing of the loop can be read off: entries 10 and 40 mean
// 30 frames between two attacks.
void LoopAbbility::Attack() { attacks.push_back(sb::Time::FrameCount()); }

// Runs in the SetUp of each test, so it has to bear repeated calls within one process. A content
// error is a non-fatal failure: the message is kept and registration goes on.
void RegisterTypes() {
  std::string error;
  EXPECT_TRUE(sb::InitContent(error)) << error;  // layers, build list
  sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  game::RegisterGameTypes(registry);
  // The registry is shared by the whole process, so the type may already be there from an earlier
  // test; the check keeps it from being added twice.
  if (!registry.Find<LoopAbbility>()) registry.Add<LoopAbbility, game::Abbility>("WorldTestAbbility");
}

// Floors are 12 wide, so a spacing of 40 leaves 28 units of empty air between arenas: platform 0
// ends at x 6 and platform 1 begins at x 34.
sb::Vec3 DockOf(int index) { return sb::Vec3(40.0f * static_cast<float>(index), 0, 0); }

namespace {

// Default stream precision keeps six significant digits, so 1/3 is written as 0.333333; compare
// positions with a tolerance.
std::string Vec(sb::Vec3 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}

// name: the object's own name; path: its path from the scene's roots, for references.
std::string Enemy(const std::string& name, const std::string& path, const EnemySpec& e, const std::string& prefab) {
  // The prefab entry carries just a name and a position, so neither the health in the spec nor the
  // path has a use on this branch.
  if (!prefab.empty()) {
    std::ostringstream s;
    s << R"({"prefab": ")" << prefab << R"(", "name": ")" << name << R"(", "transform": {"position": )" << Vec(e.local)
      << "}}";
    return s.str();
  }
  // A centre at 0.9 with height 1.8 puts the capsule's foot at the object's origin, so the enemy
  // stands at its given position. The components on the root reach the child Model through the
  // full path, for example P0/E1/Model.
  return R"({"name": ")" + name + R"(", "layer": "Enemy", "transform": {"position": )" + Vec(e.local) + R"(},
    "components": [
      {"type": "Rigidbody", "fields": {"_isKinematic": true}},
      {"type": "CapsuleCollider", "fields": {"_radius": 0.4, "_height": 1.8, "_center": [0, 0.9, 0]}},
      {"type": "NavAgent", "fields": {"_radius": 0.4, "_acceleration": 40}},
      {"type": "EnemyMover"},
      {"type": "EnemyAnimationsController", "fields": {"_animator": {"ref": ")" + path + R"(/Model"}}},
      {"type": "CharacterAttacker", "fields": {"_damage": 20}},
      {"type": "PunchEnemyAttacker", "fields": {"_punchEventEmmiter": {"ref": ")" + path + R"(/Model"}}},
      {"type": "EnemyAbbilityTarget", "fields": {"health": )" + std::to_string(e.health) + R"(}},
      {"type": "EnemyController"}],
    "children": [{"name": "Model", "components": [
      {"type": "Animator", "fields": {"_controller": {"asset": "anim/enemy/puncher.controller.json"}}},
      {"type": "AnimationEventEmmiter"}]}]})";
}

// Enemies are children of the platform, so their positions are relative to the dock. Each one is
// written with a leading comma because Floor and Zone always come before it; with no enemies the
// text adds nothing and the array stays valid.
std::string PlatformObject(int index, const PlatformSpec& p, const std::string& prefab) {
  const std::string name = "P" + std::to_string(index);
  std::string enemies;
  for (size_t i = 0; i < p.enemies.size(); ++i) {
    // These names repeat on every platform; the path, P0/E0 against P1/E0, is what tells them
    // apart.
    const std::string e = "E" + std::to_string(i);
    enemies += ", " + Enemy(e, name + "/" + e, p.enemies[i], prefab);
  }
  // The floor is one unit thick and centred at y -0.5, so its top lies at y 0, level with the
  // dock. The zone reaches from y 0 to 2 above it.
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + Vec(DockOf(index)) + R"(},
    "components": [{"type": "Platform", "fields": {"_playerDetector": {"ref": ")" + name + R"(/Zone"}}},
                   {"type": "NavSurface"}],
    "children": [
      {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 7]},
       "components": [{"type": "BoxCollider", "fields": {"_size": [12, 1, 12]}}]},
      {"name": "Zone", "layer": "Triggers", "transform": {"position": [0, 1, 8.5]},
       "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [12, 2, 9]}},
                      {"type": "PlayerDetector"}]})" +
         enemies + "]}";
}

}  // namespace

std::string LevelJson(const LevelSpec& spec) {
  std::string platforms, platformRefs;
  for (size_t i = 0; i < spec.platforms.size(); ++i) {
    platforms += PlatformObject(static_cast<int>(i), spec.platforms[i], spec.enemyPrefab) + ",\n";
    // The comma goes before every entry but the first, giving P0, P1 without a trailing one. The
    // platform objects can each end in a comma, since the hero always follows them.
    platformRefs += std::string(i ? ", " : "") + "{\"ref\": \"P" + std::to_string(i) + "\"}";
  }
  const sb::Vec3 finish = DockOf(static_cast<int>(spec.platforms.size()));
  std::ostringstream s;
  // The hero is a root object, so heroStart is in world coordinates, unlike enemy positions. The
  // pad is 0.3 thick and centred at y -0.15, which puts its top at y 0, flush with the floors.
  s << R"({"type": "Scene", "objects": [
    {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
    {"name": "Time", "components": [{"type": "TimeScaler"}]},
    {"name": "Loader", "components": [{"type": "LevelLoader"}]},
    {"name": "Refs", "components": [{"type": "ReferencesHolder", "fields": {
        "_player": {"ref": "Hero"}, "_timeScaler": {"ref": "Time"}, "_levelLoader": {"ref": "Loader"}, "_platforms": [)"
    << platformRefs << R"(], "_finishPlatform": {"ref": "Finish"}}}]},
    )" << platforms
    << R"({"name": "Hero", "layer": "Player", "transform": {"position": )"
    << Vec(spec.heroStart) << R"(}, "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}},
        {"type": "CapsuleCollider", "fields": {"_radius": 0.4, "_height": 1.8, "_center": [0, 0.9, 0]}},
        {"type": "NavAgent", "fields": {"_radius": 0.4}},
        {"type": "DamageReciever", "fields": {"health": )"
    << spec.heroHealth << R"(}},
        {"type": "PlayerController", "fields": {"_pathAgent": {"ref": "Hero"}}}]},
    {"name": "Elevator", "layer": "Elevator", "transform": {"position": )" << Vec(DockOf(0)) << R"(},
     "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true, "_useGravity": false}},
        {"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [4, 2, 4.4], "_center": [0, 1, 0]}},
        {"type": "NavSurface", "enabled": false},
        {"type": "Elevator", "fields": {"_surface": {"ref": "Elevator"}, "_moveSpeed": )"
    << spec.moveSpeed << R"(, "_startMoveDelay": )" << spec.startMoveDelay << R"(, "_moveEase": "Linear"}}],
     "children": [{"name": "Pad", "transform": {"position": [0, -0.15, 0]},
                   "components": [{"type": "BoxCollider", "fields": {"_size": [3, 0.3, 3]}}]},
                  {"name": "Guide", "components": [{"type": "PathGuide", "fields": {
                      "_elevator": {"ref": "Elevator"}, "_arrow": {"ref": "Elevator/Guide/Arrow"},
                      "_goalMarker": {"ref": "Elevator/Guide/Ring"}}}],
                   "children": [{"name": "Arrow", "active": false}, {"name": "Ring", "active": false}]}]},
    {"name": "Finish", "layer": "Triggers", "transform": {"position": )"
    << Vec(finish) << R"(},
     "components": [{"type": "BoxCollider", "fields": {"_isTrigger": true, "_size": [6, 3, 6], "_center": [0, 1.5, 0]}},
                    {"type": "PlayerDetector"}, {"type": "FinishPlatform"}]},
    {"name": "Rig", "components": [
        {"type": "PositionConstraint", "fields": {"_sources": [
            {"transform": {"ref": "Hero"}, "weight": 1}, {"transform": {"ref": "Elevator"}, "weight": 0}]}},
        {"type": "CameraFocus", "fields": {"_positionConstraint": {"ref": "Rig"}, "_elevator": {"ref": "Elevator"},
            "_easeDurationOnArrived": 0.25, "_easeDuration": 0.5, "_ease": "Linear"}}]}
  ]})";
  return s.str();
}

// The time scale and the preferences are static, so a test that paused the game would otherwise
// leak into the next. No level exists yet; each test calls Build with its own spec.
void WorldLevel::SetUp() {
  RegisterTypes();
  sb::Time::SetTimeScale(1);
  sb::Prefs::OpenInMemory();
}

void WorldLevel::TearDown() {
  // The level goes while the whole fixture still exists: listeners that tests
  // add may run during its teardown (a mover raises MoveStopped when disabled).
  world.NewScene();
  // Reset after the level is gone, so a time scale changed during its teardown does not survive.
  // The preferences close last, while nothing of the level is left to read them.
  sb::Time::SetTimeScale(1);
  sb::Prefs::Close();
}

void WorldLevel::Build(const LevelSpec& spec, bool firstFrame) {
  sb::Scene& scene = world.NewScene("world test");
  std::string error;
  const bool ok =
      sb::ContentLoader::BuildSceneJson(nlohmann::json::parse(LevelJson(spec)), "scenes/world_test.json", scene, error);
  // A fatal assertion leaves only Build, not the test that called it, which runs on with killer
  // and abbility as they were.
  ASSERT_TRUE(ok) << error;
  std::vector<sb::GameObject*> roots = scene.Roots();
  scene.Birth(roots);
  sb::GameObject& holder = scene.CreateObject("Test Attackers");
  killer = holder.AddComponent<FixedAttacker>();
  abbility = scene.Find("Hero")->AddComponent<LoopAbbility>();
  // Hero() goes through the registry in the scene, so this has to follow the build. It comes
  // before the first Step, so the hero enters his first frame with the recording ability.
  Hero().SetAbbility(abbility);
  if (firstFrame) Step();  // first frames: subscriptions to the hub, the elevator starts waiting
}

// Components subscribe to the hub in their first frames. After a Build without the first frame,
// call Step before this, or the event goes out before they listen.
void WorldLevel::StartGameplay() {
  Hub().GameplayStartedRaise();
  Step();
}

// Two frames pass before this returns, about 0.033 s, which counts against any delay being
// measured.
void WorldLevel::PutHero(sb::Vec3 p) {
  Hero().GetTransform().SetPosition(p);
  Step(2);
}

// The offset is added to where the elevator is now, along world z: docked at platform 1 it puts
// the hero at (40, 0, 1.8).
void WorldLevel::StepOntoElevator() { PutHero(TheElevator().GetTransform().Position() + sb::Vec3(0, 0, 1.8f)); }

// The killer's damage is 1000 against a default health of 30. The damage is dealt while the enemy
// is still active, and only then is the object switched off.
void WorldLevel::Kill(game::EnemyController* enemy) {
  enemy->DamageReciever()->TakeDamage(killer);
  // What the ability's death effect would do: the dead enemy leaves the arena.
  enemy->GetGameObject().SetActive(false);
}

void WorldLevel::KillAll(int platform) {
  for (auto& e : PlatformAt(platform).EnemyControllers())
    if (e) Kill(e.Get());
}

game::GameEventsHolder& WorldLevel::Hub() { return *game::GameEventsHolder::Instance(); }
// Through the registry: the hero is not a root while he rides.
game::PlayerController& WorldLevel::Hero() { return *game::ReferencesHolder::Instance()->Player(); }
game::Platform& WorldLevel::PlatformAt(int i) {
  return *world.ActiveScene().Find("P" + std::to_string(i))->GetComponent<game::Platform>();
}
// The index counts in the platform's own list; one past its end throws from at() instead of
// reading beyond it.
game::EnemyController& WorldLevel::Enemy(int platform, int index) {
  return *PlatformAt(platform).EnemyControllers().at(static_cast<size_t>(index)).Get();
}
game::Elevator& WorldLevel::TheElevator() {
  return *world.ActiveScene().Find("Elevator")->GetComponent<game::Elevator>();
}
sb::Transform& WorldLevel::Rig() { return world.ActiveScene().Find("Rig")->GetTransform(); }

}  // namespace world_test
