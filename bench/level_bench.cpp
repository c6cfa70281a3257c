// A crowded level: level 1 as the game loads it, with 40 punchers (the real
// template: agent, mover, animator with punch events, ragdoll twin) awake on
// its first arena, chasing a hero who walks a circle through them so they
// keep re-planning, and punching him when they catch up. The hero and the
// punchers (under his lasers) have health to spare, so the chase never ends.
// Reports simulation time per frame and heap allocations per frame in steady
// state. The second run switches the joystick canvas off, to tell the game's
// own share from the UI's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/game.h"
#include "game/player/player_controller.h"
#include "game/world/platform.h"
#include "support/alloc_counter.h"
#include "support/bench_game.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemies = 40;

void BM_FortyPunchersChasing(benchmark::State& state) {
  std::string error;
  if (!bench::StartGame(error)) return state.SkipWithError(error.c_str());

  sb::World world;
  sb::InstallSceneBuilder(world);
  if (!world.LoadSceneNow(1, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  world.StepFrames(1, kFrame);
  sb::Scene& scene = world.ActiveScene();
  if (state.range(0) == 0)
    if (sb::GameObject* joystick = scene.Find("Joystick Canvas")) joystick->SetActive(false);
  game::ReferencesHolder& refs = *game::ReferencesHolder::Instance();
  game::PlayerController& hero = *refs.Player();
  hero.DamageReciever()->SetHealth(1 << 30);
  game::Platform& arena = *refs.Platforms().front();
  sb::Prefab* puncher = sb::Assets::Load<sb::Prefab>("prefabs/puncher.json", &error);
  if (!puncher) {
    state.SkipWithError(error.c_str());
    return;
  }
  // A grid over the 14 x 14 arena, in the arena's own space.
  std::vector<game::EnemyController*> enemies;
  for (int i = 0; i < kEnemies; ++i) {
    const sb::Vec3 local(-6.0f + 12.0f * static_cast<float>(i % 8) / 7.0f, 0, 2.0f + 11.0f * static_cast<float>(i / 8) / 4.0f);
    const sb::Vec3 at = arena.GetTransform().TransformPoint(local);
    sb::GameObject* enemy = scene.Instantiate(*puncher, at, sb::Quat(1, 0, 0, 0), &arena.GetTransform());
    enemies.push_back(enemy->GetComponent<game::EnemyController>());
  }
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  world.StepFrames(2, kFrame);
  // The hero's lasers would kill them one by one; the chase is what is measured.
  for (game::EnemyController* e : enemies) {
    e->DamageReciever()->SetHealth(1 << 30);
    e->OnPlayerDetected(&hero);
  }

  const sb::Vec3 centre = arena.GetTransform().TransformPoint(sb::Vec3(0, 0, 7));
  double clock = 0;
  auto walk = [&] {
    clock += kFrame;
    const float a = static_cast<float>(clock) * 0.8f;
    hero.GetTransform().SetPosition(centre + sb::Vec3(4.5f * std::sin(a), 0, 4.5f * std::cos(a)));
    world.Step(kFrame);
  };
  for (int i = 0; i < 300; ++i) walk();  // every buffer has grown, every enemy has run and punched

  uint64_t frames = 0, running = 0;
  double seconds = 0;
  const uint64_t allocsBefore = bench::AllocationCount();
  bench::TraceAllocationsFromEnv();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    walk();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
    for (game::EnemyController* e : enemies) running += e->EnemyMover()->IsRunning() ? 1 : 0;
  }
  bench::StopTracing();
  const uint64_t allocs = bench::AllocationCount() - allocsBefore;
  state.counters["ms/frame"] = 1000.0 * seconds / static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["running"] = static_cast<double>(running) / static_cast<double>(frames);
  sb::Prefs::Close();
}
BENCHMARK(BM_FortyPunchersChasing)->ArgName("withUi")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
