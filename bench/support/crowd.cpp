/*
 * Builds the enemy crowds that benchmarks play against and turns measured frames into counters.
 * The scene files are scanned for enemy prefabs and their placement counts, and a requested crowd
 * size is then dealt out in those proportions. Separately, level 1 is loaded and its first
 * platform's floor and navigation mesh are sized for that crowd. The prefabs are then instantiated
 * in a grid on that platform, so the arena must be loaded before it is filled. Metering brackets
 * the timed loop: a baseline is taken first, and the report works out averages from it.
 */
#include "support/crowd.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/nav/nav_surface.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/references_holder.h"
#include "game/world/platform.h"
#include "support/bench_game.h"

// Under valgrind --tool=callgrind --instr-atstart=no, only the measured
// frames are counted, and the set-up and settling run at the tool's fast pace.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_COUNT_START() CALLGRIND_START_INSTRUMENTATION
#define BENCH_COUNT_STOP() CALLGRIND_STOP_INSTRUMENTATION
#else
#define BENCH_COUNT_START() ((void)0)
#define BENCH_COUNT_STOP() ((void)0)
#endif

namespace bench {

namespace {

constexpr float kArenaSide = 14.0f;  // the real arena, for 40 enemies

// Only the root object's components are looked at, so an EnemyController on a child does not
// count. A prefab without a components list gives false.
bool IsEnemyTemplate(const sb::Prefab& prefab) {
  const nlohmann::json& components = prefab.Root().value("components", nlohmann::json::array());
  return std::any_of(components.begin(), components.end(),
                     [](const nlohmann::json& c) { return c.value("type", "") == "EnemyController"; });
}

// Every "prefab" a scene file's objects name, children included, in file order.
void CollectPrefabs(const nlohmann::json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    if (auto it = node.find("prefab"); it != node.end() && it->is_string()) out.push_back(*it);
    // The walk goes on below an object that names a prefab, and repeats are kept because the
    // caller counts placements.
    for (const auto& [key, value] : node.items()) CollectPrefabs(value, out);
  } else if (node.is_array()) {
    for (const auto& value : node) CollectPrefabs(value, out);
  }
}

}  // namespace

bool LoadGrownArena(sb::World& world, int count, CrowdArena& out, std::string& error) {
  if (!world.LoadSceneNow(1, &error)) return false;
  sb::Scene& scene = world.ActiveScene();
  // Area grows in step with count, keeping the density of 40 enemies: 160 gives 14 * sqrt(4) = 28
  // a side.
  const float side = kArenaSide * std::sqrt(static_cast<float>(count) / 40.0f);
  if (sb::GameObject* floor = scene.Find("Platform 1/Floor")) {
    floor->GetTransform().SetLocalScale(sb::Vec3(side, 1, side));
    floor->GetTransform().SetLocalPosition(sb::Vec3(0, -0.5f, side * 0.5f));
  }
  game::ReferencesHolder* refs = game::ReferencesHolder::Instance();
  if (!refs || refs->Platforms().empty() || !refs->Platforms().front()) {
    error = "level 1 has no first platform";
    return false;
  }
  game::Platform& arena = *refs->Platforms().front();
  // The bake has to follow the resizing, or the mesh would still describe the old floor.
  if (!arena.NavigationSurface() || !arena.NavigationSurface()->Bake()) {
    error = "the grown arena has no navigation mesh";
    return false;
  }
  world.StepFrames(1, kFrame);
  out.platform = &arena;
  out.side = side;
  out.centre = arena.GetTransform().TransformPoint(sb::Vec3(0, 0, side * 0.5f));
  return true;
}

void FillArena(sb::Scene& scene, const CrowdArena& arena, const std::vector<sb::Prefab*>& templates,
               std::vector<game::EnemyController*>& out) {
  const int count = static_cast<int>(templates.size());
  const float side = arena.side;
  sb::Transform& parent = arena.platform->GetTransform();
  // A grid over the arena, in the arena's own space.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  // Rounds up so a partly filled last row fits: 40 enemies give 7 columns and (40 + 6) / 7 = 6
  // rows. templates must not be empty, since columns would be 0.
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    // A lone column or row sits in the middle, which also avoids dividing by zero.
    const float u = columns > 1 ? static_cast<float>(i % columns) / static_cast<float>(columns - 1) : 0.5f;
    const float v = rows > 1 ? static_cast<float>(i / columns) / static_cast<float>(rows - 1) : 0.5f;
    // Keeps one unit clear of the edges. With side 14 and 40 enemies, i = 10 has u = 0.5 and v =
    // 0.2, so x = 0 and z = 3.4.
    const sb::Vec3 local((u - 0.5f) * (side - 2), 0, 1 + v * (side - 2));
    sb::GameObject* enemy =
        scene.Instantiate(*templates[i], parent.TransformPoint(local), sb::Quat(1, 0, 0, 0), &parent);
    out.push_back(enemy->GetComponent<game::EnemyController>());
  }
}

bool LevelsEnemyMix(std::vector<EnemyKind>& out, std::string& error) {
  out.clear();
  for (int level = 1; level < sb::BuildList::Count(); ++level) {
    const std::string& path = sb::BuildList::ScenePath(level);
    std::ifstream file(sb::Assets::Resolve(path));
    // Parsing without exceptions yields a discarded value for a missing or malformed file, caught
    // just below.
    const nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
    if (scene.is_discarded()) {
      error = path + ": not readable as JSON";
      return false;
    }
    std::vector<std::string> prefabs;
    CollectPrefabs(scene, prefabs);
    for (const std::string& name : prefabs) {
      sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>(name, &error);
      if (!prefab) return false;
      if (!IsEnemyTemplate(*prefab)) continue;
      // Kinds are matched by pointer, so the tally relies on Load returning the same object for a
      // repeated name.
      auto it = std::find_if(out.begin(), out.end(), [&](const EnemyKind& k) { return k.prefab == prefab; });
      if (it == out.end()) out.push_back({prefab, 1});
      else ++it->placed;
    }
  }
  if (out.empty()) error = "no level places an enemy";
  return !out.empty();
}

// kinds must not be empty when count is positive. Placements of 3 and 1 with count 4 give first,
// first, second, first.
std::vector<sb::Prefab*> SpreadMix(const std::vector<EnemyKind>& kinds, int count) {
  double total = 0;
  for (const EnemyKind& k : kinds) total += k.placed;
  std::vector<int> taken(kinds.size(), 0);
  std::vector<sb::Prefab*> out;
  for (int i = 0; i < count; ++i) {
    // The kind furthest behind its share of the first i + 1.
    size_t best = 0;
    double lag = -1e300;
    for (size_t k = 0; k < kinds.size(); ++k) {
      const double behind = kinds[k].placed / total * (i + 1) - taken[k];
      // Strictly greater, so a tie goes to the earlier kind and the order is repeatable.
      if (behind > lag) lag = behind, best = k;
    }
    ++taken[best];
    out.push_back(kinds[best].prefab);
  }
  return out;
}

size_t FrameMeter::ObjectCount(const sb::Scene& scene) { return scene.ObjectCount(); }

// Sets only the allocation baseline; the frame and time totals are not reset here.
void FrameMeter::Start() {
  _allocsBefore = AllocationCount();
  TraceAllocationsFromEnv();
  BENCH_COUNT_START();
}

void FrameMeter::Report(benchmark::State& state, int enemies) {
  BENCH_COUNT_STOP();
  StopTracing();
  // Read before the counters are filled in, as inserting them allocates too.
  const uint64_t allocs = AllocationCount() - _allocsBefore;
  const double frames = static_cast<double>(std::max<uint64_t>(1, _frames));
  const double ms = 1000.0 * _seconds / frames;
  state.counters["ms/frame"] = ms;
  // 600 frames in 0.9 s are 1.5 ms each, or 15 µs an enemy for 100 enemies.
  state.counters["us/enemy"] = 1000.0 * ms / enemies;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / frames;
  // The divisor is held at 1 or more in case every frame built an object.
  state.counters["steady_allocs/frame"] =
      static_cast<double>(_steadyAllocs) / static_cast<double>(std::max<uint64_t>(1, _frames - _buildingFrames));
  // A share of the frames, not a count: 6 of 600 reports 0.01.
  state.counters["building_frames"] = static_cast<double>(_buildingFrames) / frames;
  state.counters["peakMiB"] = PeakResidentMiB();
}

}  // namespace bench
