// A volley: 40 gun enemies of the real templates (30 big gunners, 10 super
// big gunners with their fans) in two rings around the hero, all arrived
// and firing at him, their bullets coming from and going back to their
// pools. The hero has health to spare, so the fight never ends. Reports
// simulation time per frame, heap allocations per frame in steady state
// (the pools must make it 0), bullets landing per frame and peak memory.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/physics/layers.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/big_gun_enemy_attacker.h"
#include "game/enemies/enemy_controller.h"
#include "game/game.h"
#include "game/player/move_handler.h"
#include "game/player/player_controller.h"
#include "support/alloc_counter.h"
#include "support/bench_game.h"

namespace {

// Builds a scene as JSON text, has the engine load it, wakes the gunners on the hero and then
// times single world steps at a fixed 60 Hz. The scene text names a component type defined here,
// so that type must be registered before the scene is built. Hits are gathered through a callback
// on the hero's damage event, while time and allocations are taken as differences around the
// measured loop. A long untimed run comes first, so that start-up growth stays out of the figures.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGunners = 40;

// Gives PlayerMove the handler its "_moveHandler" reference asks for, with a constant speed and no
// input behind it.
class BenchMoveHandler : public game::MoveHandler {
 public:
  float MoveSpeed() const override { return 5; }
};

std::string SceneJson() {
  std::ostringstream s;
  // The text stops with the "objects" array still open, so the gunners can be appended before the
  // closing brackets. A "ref" names an object by its path from the root, as in "Hero/Spine/Chest",
  // so renaming an object means changing its references too.
  s << R"({"type": "Scene", "objects": [
    {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
    {"name": "Refs", "components": [{"type": "ReferencesHolder", "fields": {
        "_player": {"ref": "Hero"}, "_timeScaler": {"ref": "Time"}, "_levelLoader": {"ref": "Loader"}}}]},
    {"name": "Time", "components": [{"type": "TimeScaler"}]},
    {"name": "Loader", "components": [{"type": "LevelLoader"}]},
    {"name": "Arena", "components": [{"type": "NavSurface"}], "children": [
      {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "fields": {"_size": [40, 1, 40]}}]}]},
    {"name": "Hero", "layer": "Player", "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true, "_useGravity": false}},
        {"type": "CapsuleCollider", "fields": {"_radius": 0.4, "_height": 1.8, "_center": [0, 0.9, 0]}},
        {"type": "DamageReciever", "fields": {"health": 1000000000}},
        {"type": "BenchMoveHandler"},
        {"type": "PlayerMove", "fields": {"_moveHandler": {"ref": "Hero"}}},
        {"type": "MeshChanger"},
        {"type": "TwistChainConstraint", "fields": {"_weight": 0, "_root": {"ref": "Hero/Spine"},
            "_tip": {"ref": "Hero/Spine/Chest"}, "_rootTarget": {"ref": "Hero/AimTarget"}}},
        {"type": "PlayerController", "fields": {"_twistChainConstraint": {"ref": "Hero"}}}],
     "children": [
        {"name": "Spine", "transform": {"position": [0, 1, 0]}, "children": [
            {"name": "Chest", "transform": {"position": [0, 0.3, 0]}}]},
        {"name": "AimTarget", "transform": {"position": [0, 1.3, 0]}}]})";
  for (int i = 0; i < kGunners; ++i) {
    // An even share of a full turn: 40 gunners stand 9 degrees apart.
    const float angle = 6.2831853f * static_cast<float>(i) / kGunners;
    const float radius = i % 2 ? 3.0f : 3.8f;
    // Every fourth gunner is a super big one, and as 3, 7, 11 and so on are odd, all ten stand on
    // the inner ring. Gunner 3, for example, is at 27 degrees and radius 3, about x 1.36, z 2.67.
    const char* prefab = i % 4 == 3 ? "prefabs/super_big_gunner.json" : "prefabs/big_gunner.json";
    // Each entry brings its own leading comma, which continues the list after the hero.
    s << R"(, {"prefab": ")" << prefab << R"(", "name": "Gunner)" << i << R"(", "transform": {"position": [)"
      << radius * std::sin(angle) << ", 0, " << radius * std::cos(angle) << "]}}";
  }
  s << "]}";
  return s.str();
}

void BM_FortyGunnersFiring(benchmark::State& state) {
  std::string error;
  if (!bench::StartGame(error)) return state.SkipWithError(error.c_str());
  sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  // The registry outlives this call, and the library may call the benchmark several times while it
  // settles the iteration count, so the type is added only once.
  if (!registry.Find<BenchMoveHandler>()) registry.Add<BenchMoveHandler, game::MoveHandler>("BenchMoveHandler");
  sb::World world;
  sb::Scene* built = bench::BuildScene(world, SceneJson(), "scenes/volley.json", error);
  if (!built) return state.SkipWithError(error.c_str());
  sb::Scene& scene = *built;
  world.StepFrames(2, kFrame);
  auto* hero = scene.FindObjectOfType<game::PlayerController>();
  // Woken within reach: each arrives at once and opens fire.
  for (game::EnemyController* e : scene.FindObjectsOfType<game::EnemyController>()) e->OnPlayerDetected(hero);
  uint64_t hits = 0;
  hero->DamageReciever()->Damaged.Add(nullptr, [&](const game::DamageInfo&) { ++hits; });
  // 900 frames are 15 simulated seconds.
  world.StepFrames(900, kFrame);  // turned to face him, pools grown to what the fire needs

  // A single snapshot before timing starts, not an average over the measured frames.
  int attacking = 0;
  for (game::BigGunEnemyAttacker* g : scene.FindObjectsOfType<game::BigGunEnemyAttacker>())
    attacking += g->IsAttacking() ? 1 : 0;
  uint64_t frames = 0;
  double seconds = 0;
  // Drops the hits counted during the warm-up, which would otherwise inflate hits/frame.
  hits = 0;
  const uint64_t allocsBefore = bench::AllocationCount();
  bench::TraceAllocationsFromEnv();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    world.Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  bench::StopTracing();
  const uint64_t allocs = bench::AllocationCount() - allocsBefore;
  // Seconds to milliseconds: 300 frames in 1.5 s give 5 ms/frame.
  state.counters["ms/frame"] = 1000.0 * seconds / static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(frames);
  state.counters["attacking"] = attacking;
  state.counters["peakMiB"] = bench::PeakResidentMiB();
  sb::Prefs::Close();
}
BENCHMARK(BM_FortyGunnersFiring)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
