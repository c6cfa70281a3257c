// The hero's steering path in the shipped test level while a finger drags:
// PlayerMove reading the pointer and smoothing the vector, and NavAgentMove
// walking the agent and turning the hero. Reports time per steering update
// and heap allocations per update (expected: 0), and allocations of a whole
// frame of the level for comparison.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "game/game.h"
#include "game/player/nav_agent_move.h"
#include "game/player/player_move.h"
#include "support/alloc_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Level {
  sb::World world;
  game::PlayerMove* move = nullptr;
  game::NavAgentMove* driver = nullptr;

  bool Load(std::string& error) {
    game::RegisterGameTypes(sb::TypeRegistry::Instance());
    if (!sb::InitContent(error)) return false;
    sb::Scene& scene = world.NewScene("test_level");
    if (!sb::ContentLoader::BuildSceneFile("scenes/test_level.json", scene, error)) return false;
    std::vector<sb::GameObject*> roots = scene.Roots();
    scene.Birth(roots);
    sb::GameObject* hero = scene.Find("Hero");
    move = hero->GetComponent<game::PlayerMove>();
    driver = hero->GetComponent<game::NavAgentMove>();
    // A finger held and dragged in small circles so the hero keeps walking
    // and turning without reaching the platform's edge.
    world.GetInput().InjectPointerDown({270, 480});
    world.StepFrames(2, kFrame);
    return move && driver;
  }
  void Drag(int frame) {
    const float a = static_cast<float>(frame) * 0.05f;
    world.GetInput().InjectPointerMove({270 + 60 * std::cos(a), 480 + 60 * std::sin(a)});
  }
};

void BM_SteeringUpdate(benchmark::State& state) {
  Level level;
  std::string error;
  if (!level.Load(error)) return state.SkipWithError(error.c_str());
  int frame = 0;
  uint64_t allocations = 0;
  int64_t updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    level.Drag(frame++);
    level.world.GetInput().BeginFrame();
    state.ResumeTiming();
    const uint64_t before = bench::AllocationCount();
    level.move->OnUpdate();
    level.driver->OnUpdate();
    allocations += bench::AllocationCount() - before;
    ++updates;
  }
  state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(updates);
}
BENCHMARK(BM_SteeringUpdate);

void BM_TestLevelFrameWhileSteering(benchmark::State& state) {
  Level level;
  std::string error;
  if (!level.Load(error)) return state.SkipWithError(error.c_str());
  int frame = 0;
  for (int i = 0; i < 60; ++i) level.Drag(frame++), level.world.Step(kFrame);
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    level.Drag(frame++);
    const uint64_t before = bench::AllocationCount();
    level.world.Step(kFrame);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_TestLevelFrameWhileSteering);

}  // namespace

BENCHMARK_MAIN();
