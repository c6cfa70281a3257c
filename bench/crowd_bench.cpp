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

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "support/bench_game.h"
#include "support/crowd.h"

namespace {

using bench::kFrame;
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
  bench::CrowdArena arena;
  if (!bench::LoadGrownArena(world, count, arena, error)) return state.SkipWithError(error.c_str());
  sb::Scene& scene = world.ActiveScene();
  game::ReferencesHolder& refs = *game::ReferencesHolder::Instance();
  game::PlayerController& hero = *refs.Player();
  hero.DamageReciever()->SetHealth(1 << 30);

  std::vector<sb::Prefab*> kinds;
  for (const char* path : kTemplates) {
    sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>(path, &error);
    if (!prefab) return state.SkipWithError(error.c_str());
    kinds.push_back(prefab);
  }
  std::vector<sb::Prefab*> templates;
  for (int i = 0; i < count; ++i) templates.push_back(kinds[i % kinds.size()]);
  std::vector<game::EnemyController*> enemies;
  bench::FillArena(scene, arena, templates, enemies);
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  world.StepFrames(2, kFrame);
  for (game::EnemyController* e : enemies) {
    e->DamageReciever()->SetHealth(1 << 30);
    e->OnPlayerDetected(&hero);
  }

  const float radius = arena.side * 0.32f;
  double clock = 0;
  auto walk = [&] {
    clock += kFrame;
    const float a = static_cast<float>(clock) * 0.8f;
    hero.GetTransform().SetPosition(arena.centre + sb::Vec3(radius * std::sin(a), 0, radius * std::cos(a)));
    world.Step(kFrame);
  };
  // A crowd this big takes a while to close in on the hero and bunch up
  // behind him, and a bunched crowd costs more (at 500, about 2.5 times the
  // first seconds' cost), so the measured frames start once it has: each run
  // then measures the same frames of play.
  for (int i = 0; i < kSettleFrames; ++i) walk();

  bench::FrameMeter meter;
  meter.Start();
  for (auto _ : state) meter.Frame(scene, walk);
  meter.Report(state, count);
  sb::Prefs::Close();
}
BENCHMARK(BM_Crowd)->ArgName("enemies")->Arg(40)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace

BENCHMARK_MAIN();
