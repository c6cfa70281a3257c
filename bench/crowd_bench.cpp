// Crowds: level 1 as the game loads it, its first arena grown so that every
// enemy has the same room as 40 have on the real arena (about 5 square units
// each), with 40, 100, 200 or 500 awake enemies of the real templates
// (punchers, gunners, fan gunners and snipers)
// chasing a hero whose lasers fire, who walks a circle through them so they
// keep re-planning and punch him when they catch up. Everyone has health to
// spare, so the chase never thins out.
//
// Reports, in steady state: simulation time per frame, the cost per enemy,
// heap allocations per frame (counted at malloc) and the peak resident set
// of the process. The enemies' bullet pools start empty and keep growing for
// about a minute of play, at every new peak of bullets in the air; so the
// allocations are also given for the frames that built no new object
// (steady_allocs/frame), with the share of frames that did (building_frames). A cost per enemy that stays flat from 100 to 500 is a crowd
// that scales.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/nav/nav_surface.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/game.h"
#include "game/player/player_controller.h"
#include "game/world/platform.h"
#include "support/alloc_counter.h"
#include "support/bench_game.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kArenaSide = 14.0f;  // the real arena, for 40 enemies
// Frames played before measuring (30 s), and frames measured (10 s).
constexpr int kSettleFrames = 1800;
constexpr int kMeasuredFrames = 600;
// Mixed kinds, taken in turn: two punchers for each gun enemy of each kind.
constexpr const char* kTemplates[] = {"prefabs/puncher.json", "prefabs/big_gunner.json", "prefabs/puncher.json",
                                      "prefabs/super_big_gunner.json", "prefabs/sniper.json"};

void BM_Crowd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string error;
  if (!bench::StartGame(error)) return state.SkipWithError(error.c_str());

  sb::World world;
  sb::InstallSceneBuilder(world);
  if (!world.LoadSceneNow(1, &error)) return state.SkipWithError(error.c_str());
  sb::Scene& scene = world.ActiveScene();
  // Grow the first arena and bake it again.
  const float side = kArenaSide * std::sqrt(static_cast<float>(count) / 40.0f);
  if (sb::GameObject* floor = scene.Find("Platform 1/Floor")) {
    floor->GetTransform().SetLocalScale(sb::Vec3(side, 1, side));
    floor->GetTransform().SetLocalPosition(sb::Vec3(0, -0.5f, side * 0.5f));
  }
  game::ReferencesHolder& refs = *game::ReferencesHolder::Instance();
  game::Platform& arena = *refs.Platforms().front();
  if (!arena.NavigationSurface() || !arena.NavigationSurface()->Bake())
    return state.SkipWithError("the grown arena has no navigation mesh");
  world.StepFrames(1, kFrame);
  game::PlayerController& hero = *refs.Player();
  hero.DamageReciever()->SetHealth(1 << 30);

  std::vector<sb::Prefab*> templates;
  for (const char* path : kTemplates) {
    sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>(path, &error);
    if (!prefab) return state.SkipWithError(error.c_str());
    templates.push_back(prefab);
  }
  // A grid over the arena, in the arena's own space, kinds taken in turn.
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const int rows = (count + columns - 1) / columns;
  std::vector<game::EnemyController*> enemies;
  for (int i = 0; i < count; ++i) {
    const float u = columns > 1 ? static_cast<float>(i % columns) / static_cast<float>(columns - 1) : 0.5f;
    const float v = rows > 1 ? static_cast<float>(i / columns) / static_cast<float>(rows - 1) : 0.5f;
    const sb::Vec3 local((u - 0.5f) * (side - 2), 0, 1 + v * (side - 2));
    const sb::Vec3 at = arena.GetTransform().TransformPoint(local);
    sb::GameObject* enemy = scene.Instantiate(*templates[i % templates.size()], at, sb::Quat(1, 0, 0, 0),
                                              &arena.GetTransform());
    enemies.push_back(enemy->GetComponent<game::EnemyController>());
  }
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  world.StepFrames(2, kFrame);
  for (game::EnemyController* e : enemies) {
    e->DamageReciever()->SetHealth(1 << 30);
    e->OnPlayerDetected(&hero);
  }

  const sb::Vec3 centre = arena.GetTransform().TransformPoint(sb::Vec3(0, 0, side * 0.5f));
  const float radius = side * 0.32f;
  double clock = 0;
  auto walk = [&] {
    clock += kFrame;
    const float a = static_cast<float>(clock) * 0.8f;
    hero.GetTransform().SetPosition(centre + sb::Vec3(radius * std::sin(a), 0, radius * std::cos(a)));
    world.Step(kFrame);
  };
  // A crowd this big takes a while to close in on the hero and bunch up
  // behind him, and a bunched crowd costs more (at 500, about 2.5 times the
  // first seconds' cost), so the measured frames start once it has: each run
  // then measures the same frames of play.
  for (int i = 0; i < kSettleFrames; ++i) walk();

  uint64_t frames = 0, buildingFrames = 0, steadyAllocs = 0;
  double seconds = 0;
  const uint64_t allocsBefore = bench::AllocationCount();
  bench::TraceAllocationsFromEnv();
  for (auto _ : state) {
    const size_t objects = scene.ObjectCount();
    const uint64_t frameAllocs = bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    walk();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
    if (scene.ObjectCount() > objects) ++buildingFrames;
    else steadyAllocs += bench::AllocationCount() - frameAllocs;
  }
  bench::StopTracing();
  const uint64_t allocs = bench::AllocationCount() - allocsBefore;
  const double ms = 1000.0 * seconds / static_cast<double>(frames);
  state.counters["ms/frame"] = ms;
  state.counters["us/enemy"] = 1000.0 * ms / count;
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["steady_allocs/frame"] =
      static_cast<double>(steadyAllocs) / static_cast<double>(std::max<uint64_t>(1, frames - buildingFrames));
  state.counters["building_frames"] = static_cast<double>(buildingFrames) / static_cast<double>(frames);
  state.counters["peakMiB"] = bench::PeakResidentMiB();
  sb::Prefs::Close();
}
BENCHMARK(BM_Crowd)->ArgName("enemies")->Arg(40)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace

BENCHMARK_MAIN();
