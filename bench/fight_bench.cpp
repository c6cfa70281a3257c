// A crowded fight: the hero with the real lasers template in the middle of
// 40 crates (the real throwable item: body, collider, pre-cut pieces and
// dissolving twin) standing in a ring 3 to 7 units away, the beam firing
// and the attack loop poking every 0.5 s. The crates are held in place
// against the beam's shove and have health to spare, so the fight never
// ends. Reports simulation time per frame, heap allocations per frame in
// steady state, and the process's peak resident memory.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/abilities/lasers/laser.h"
#include "game/abilities/lasers/lasers_abbility.h"
#include "game/combat/item_abbility_target.h"
#include "game/game.h"
#include "game/player/move_handler.h"
#include "game/player/player_controller.h"
#include "support/alloc_counter.h"
#include "support/bench_game.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCrates = 40;

class BenchMoveHandler : public game::MoveHandler {
 public:
  float MoveSpeed() const override { return 5; }
};

// Puts its object back every frame, before the beam casts.
class Holder : public sb::Component {
 public:
  void OnUpdate() override { GetTransform().SetPosition(pin); }
  sb::Vec3 pin{0};
};

std::string SceneJson() {
  std::ostringstream s;
  s << R"({"type": "Scene", "objects": [
    {"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
    {"name": "Refs", "components": [{"type": "ReferencesHolder", "fields": {
        "_player": {"ref": "Hero"}, "_timeScaler": {"ref": "Time"}, "_levelLoader": {"ref": "Loader"}}}]},
    {"name": "Time", "components": [{"type": "TimeScaler"}]},
    {"name": "Loader", "components": [{"type": "LevelLoader"}]},
    {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"_size": [40, 1, 40]}}]},
    {"name": "Hero", "layer": "Player", "components": [
        {"type": "DamageReciever", "fields": {"health": 100}},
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
  for (int i = 0; i < kCrates; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kCrates;
    const float radius = 3.0f + 4.0f * static_cast<float>(i % 5) / 4.0f;
    s << R"(, {"prefab": "prefabs/items/crate.json", "name": "Crate)" << i << R"(", "transform": {"position": [)"
      << radius * std::sin(angle) << ", 0.5, " << radius * std::cos(angle) << "]}}";
  }
  s << "]}";
  return s.str();
}

void BM_LasersInACrowd(benchmark::State& state) {
  std::string error;
  if (!bench::StartGame(error)) return state.SkipWithError(error.c_str());
  sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  if (!registry.Find<BenchMoveHandler>()) registry.Add<BenchMoveHandler, game::MoveHandler>("BenchMoveHandler");
  sb::World world;
  sb::Scene* built = bench::BuildScene(world, SceneJson(), "scenes/fight.json", error);
  if (!built) return state.SkipWithError(error.c_str());
  sb::Scene& scene = *built;
  for (game::ItemAbbilityTarget* crate : scene.FindObjectsOfType<game::ItemAbbilityTarget>()) {
    crate->SetHealth(1 << 30);
    crate->Rigidbody()->SetIsKinematic(true);
    crate->GetGameObject().AddComponent<Holder>()->pin = crate->GetTransform().Position();
  }
  sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>("prefabs/abilities/lasers.json", &error);
  auto* hero = scene.FindObjectOfType<game::PlayerController>();
  auto* lasers = scene.Instantiate(*prefab, &hero->GetTransform(), true)->GetComponent<game::LasersAbbility>();
  lasers->FindPosition();
  hero->SetAbbility(lasers);
  // The attack loop, as the first touch would start it, without the touch.
  hero->EnableAttack();
  world.StepFrames(240, kFrame);  // the rig has faded in, the beam fires, buffers have grown

  uint64_t frames = 0, firing = 0;
  double seconds = 0;
  const uint64_t allocsBefore = bench::AllocationCount();
  bench::TraceAllocationsFromEnv();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    world.Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
    if (lasers->GetLaser()->IsEnabled()) ++firing;
  }
  bench::StopTracing();
  const uint64_t allocs = bench::AllocationCount() - allocsBefore;
  state.counters["ms/frame"] = 1000.0 * seconds / static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["firing"] = static_cast<double>(firing) / static_cast<double>(frames);
  state.counters["peakMiB"] = bench::PeakResidentMiB();
  sb::Prefs::Close();
}
BENCHMARK(BM_LasersInACrowd)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
