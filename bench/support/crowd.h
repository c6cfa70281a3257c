#pragma once
// What the crowd benchmarks share: level 1 with its first arena grown for a
// crowd, the crowd itself on a grid over it, the levels' own mix of enemy
// kinds, and the measurement of steady frames.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "support/alloc_counter.h"

namespace sb {
class Prefab;
class Scene;
class World;
}  // namespace sb

namespace game {
class EnemyController;
class Platform;
}  // namespace game

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

// Level 1 as the game loads it (one frame played), its first arena grown so
// that each of count enemies has the room 40 have on the real 14 x 14 one
// (about 5 square units each), and baked again.
struct CrowdArena {
  game::Platform* platform = nullptr;
  float side = 0;          // of the grown floor, units
  sb::Vec3 centre{0};      // of the floor, in the world
};
bool LoadGrownArena(sb::World& world, int count, CrowdArena& out, std::string& error);

// One enemy of each template given (in order) on a grid over the arena,
// children of it, unborn templates instantiated in the world. Their
// controllers are appended to out.
void FillArena(sb::Scene& scene, const CrowdArena& arena, const std::vector<sb::Prefab*>& templates,
               std::vector<game::EnemyController*>& out);

// The enemy templates the build list's levels place (a template whose root
// carries an EnemyController), each with how many of it they place, in the
// order first met.
struct EnemyKind {
  sb::Prefab* prefab = nullptr;
  int placed = 0;
};
bool LevelsEnemyMix(std::vector<EnemyKind>& out, std::string& error);

// count templates drawn from kinds in proportion to how many each level
// places, spread evenly: any run of the sequence holds each kind as nearly
// in its share as whole enemies allow (the rare sniper is not left to the end).
std::vector<sb::Prefab*> SpreadMix(const std::vector<EnemyKind>& kinds, int count);

// Steady frames: ms a frame, µs an enemy, heap allocations a frame (counted
// at malloc) over all frames and over the frames that built no new object,
// the share of frames that did, and the peak resident memory. Start just
// before the timed loop (BENCH_TRACE_ALLOCS traces from there), Frame for
// each of its iterations, Report after it. Under callgrind with
// --instr-atstart=no, the instructions counted are those between the two.
class FrameMeter {
 public:
  void Start();
  template <class Step>
  void Frame(const sb::Scene& scene, Step&& step) {
    const size_t objects = ObjectCount(scene);
    const uint64_t allocs = AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    _seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++_frames;
    if (ObjectCount(scene) > objects) ++_buildingFrames;
    else _steadyAllocs += AllocationCount() - allocs;
  }
  void Report(benchmark::State& state, int enemies);

 private:
  static size_t ObjectCount(const sb::Scene& scene);
  uint64_t _allocsBefore = 0, _frames = 0, _buildingFrames = 0, _steadyAllocs = 0;
  double _seconds = 0;
};

}  // namespace bench
