// Tweens in a crowded frame: 1,000 transforms each moved by an endless
// yoyo tween (the steady state of bobbing pickups and pulsing markers), and
// the churn of short tweens made and finished every frame (hit punches,
// counters). Reports time per frame and heap allocations per frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "support/alloc_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<sb::Transform*> BuildCrowd(sb::World& world, int count) {
  std::vector<sb::Transform*> crowd;
  for (int i = 0; i < count; ++i) {
    sb::GameObject& go = world.ActiveScene().CreateObject("bobber" + std::to_string(i));
    crowd.push_back(&go.GetTransform());
  }
  return crowd;
}

void BM_LoopingTweensFrame(benchmark::State& state) {
  sb::World world;
  const int count = static_cast<int>(state.range(0));
  std::vector<sb::Transform*> crowd = BuildCrowd(world, count);
  // Durations spread so cycles end on different frames, as in a real level.
  for (size_t i = 0; i < crowd.size(); ++i)
    sb::Tweens::MoveLocal(*crowd[i], sb::Vec3(0, 1, 0), 0.5f + 0.001f * static_cast<float>(i))
        .SetLoops(-1, sb::LoopType::Yoyo);
  world.StepFrames(2, kFrame);
  const uint64_t allocsBefore = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(frames);
  state.counters["tweens"] = world.GetSystem<sb::TweenSystem>().ActiveCount();
}
BENCHMARK(BM_LoopingTweensFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every frame 50 punches start and 50 earlier ones finish; the pool reuses
// their slots, so allocations come only from the callers' own closures.
void BM_PunchChurnFrame(benchmark::State& state) {
  sb::World world;
  std::vector<sb::Transform*> crowd = BuildCrowd(world, 1000);
  size_t next = 0;
  const uint64_t allocsBefore = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) {
      sb::Tweens::PunchScale(*crowd[next], sb::Vec3(0.3f), 0.3f, 1, 1);
      next = (next + 1) % crowd.size();
    }
    world.Step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(frames);
  state.counters["tweens"] = world.GetSystem<sb::TweenSystem>().ActiveCount();
}
BENCHMARK(BM_PunchChurnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
