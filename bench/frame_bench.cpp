// A frame of a crowded scene: 1,000 objects, each with a component that does
// a little work in OnUpdate and runs a routine that keeps waiting on scaled
// time. Reports time per World::Step and heap allocations per frame in
// steady state (after the first-frame steps and the first waits are done).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/time/time.h"
#include "support/alloc_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetSeconds = 1.0 / 60.0;

class Bobber : public sb::Component {
 public:
  explicit Bobber(float period) : _period(period) {}

  void OnFirstFrame() override { StartRoutine(Pulse()); }

  void OnUpdate() override {
    _phase += sb::Time::DeltaTime() * _speed;
    sb::Vec3 p = GetTransform().LocalPosition();
    p.y = std::sin(_phase) * 0.5f;
    GetTransform().SetLocalPosition(p);
  }

  int Pulses() const { return _pulses; }

 private:
  sb::Routine Pulse() {
    while (true) {
      co_await sb::Wait::Seconds(_period);
      ++_pulses;
      _speed = _speed > 2.0f ? 1.0f : _speed + 0.25f;
    }
  }

  float _period;
  float _phase = 0;
  float _speed = 1;
  int _pulses = 0;
};

std::vector<Bobber*> BuildCrowd(sb::World& world, int count) {
  std::vector<Bobber*> crowd;
  for (int i = 0; i < count; ++i) {
    sb::GameObject& go = world.ActiveScene().CreateObject("bobber" + std::to_string(i));
    go.GetTransform().SetLocalPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    // Periods spread between 0.1 and 0.6 s so some routine resumes almost
    // every frame.
    crowd.push_back(go.AddComponent<Bobber>(0.1f + 0.5f * static_cast<float>(i % 97) / 97.0f));
  }
  return crowd;
}

int TotalPulses(const std::vector<Bobber*>& crowd) {
  int total = 0;
  for (const Bobber* b : crowd) total += b->Pulses();
  return total;
}

void BM_CrowdedFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  sb::World world;
  std::vector<Bobber*> crowd = BuildCrowd(world, count);
  // Past the first-frame steps, the first waits and any one-time growth.
  world.StepFrames(120, kFrame);

  const int pulsesBefore = TotalPulses(crowd);
  uint64_t frames = 0;
  double seconds = 0;
  const uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    world.Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  const uint64_t allocs = bench::AllocationCount() - allocsBefore;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["budget"] = seconds / static_cast<double>(frames) / kBudgetSeconds;
  // Proves the routines really resume during the measured frames.
  state.counters["resumes/frame"] =
      static_cast<double>(TotalPulses(crowd) - pulsesBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_CrowdedFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The frame loop with nothing in it, for the fixed cost per frame.
void BM_EmptyFrame(benchmark::State& state) {
  sb::World world;
  world.StepFrames(10, kFrame);
  uint64_t frames = 0;
  const uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
