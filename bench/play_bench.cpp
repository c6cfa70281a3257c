// Real play in a crowd: level 1 as the game loads it, its first arena grown
// as crowd_bench grows it, with 40 to 2,000 enemies of the kinds the levels
// place, in the share they place them (or punchers alone), and the autopilot
// playing the hero through the same input as a person: the first touch, a
// walk to the nearest enemy, standing to let the ability work. Everything a
// level has is there: the gunners' bullets and the snipers' sights, every
// enemy's health bar and a screen marker for each, their sounds. Everyone
// has health to spare, so the fight never ends.
//
// Measured once the bullet pools have settled (a minute of play) and the
// crowd has closed in on the hero, over 10 s of play: ms a frame, µs an
// enemy, heap allocations a frame (counted at malloc; steady_allocs/frame
// leaves out the frames that built a new object) and the peak resident
// memory. BM_Level is the autopilot playing each level of the build list as
// it is, with each ability, measured from 10 s into the run to its end.
// Every run plays the same frames (the random generator is seeded
// and the bot keeps the world's time), so runs differ by the machine only.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/bot.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/services/prefs.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/references_holder.h"
#include "game/game.h"
#include "game/player/player_controller.h"
#include "game/ui/enemy_markers_creator.h"
#include "game/world/platform.h"
#include "support/bench_game.h"
#include "support/crowd.h"

namespace {

using bench::kFrame;
constexpr int kStartFrames = 30;     // the bot's first touch starts the run
constexpr int kSettleFrames = 3600;  // the pools' growth and the crowd's closing in
constexpr int kMeasuredFrames = 600;
constexpr int kLevelWarmFrames = 600;     // a level's first 10 s
constexpr int kLevelMaxFrames = 120 * 60;

enum Mix { kLevelsMix = 0, kPunchers = 1 };

void BM_Play(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Mix mix = static_cast<Mix>(state.range(1));
  std::string error;
  if (!bench::StartGame(error)) return state.SkipWithError(error.c_str());

  std::vector<sb::Prefab*> templates;
  if (mix == kPunchers) {
    sb::Prefab* puncher = sb::Assets::Load<sb::Prefab>("prefabs/puncher.json", &error);
    if (!puncher) return state.SkipWithError(error.c_str());
    templates.assign(count, puncher);
  } else {
    std::vector<bench::EnemyKind> kinds;
    if (!bench::LevelsEnemyMix(kinds, error)) return state.SkipWithError(error.c_str());
    templates = bench::SpreadMix(kinds, count);
  }

  sb::World world;
  sb::InstallSceneBuilder(world);
  bench::CrowdArena arena;
  if (!bench::LoadGrownArena(world, count, arena, error)) return state.SkipWithError(error.c_str());
  sb::Scene& scene = world.ActiveScene();
  std::vector<game::EnemyController*> enemies;
  bench::FillArena(scene, arena, templates, enemies);
  // The crowd joins the arena's own enemies, each with its marker, as the level's are.
  auto* markers = scene.FindObjectOfType<game::EnemyMarkersCreator>();
  if (!markers) return state.SkipWithError("level 1 has no enemy markers");
  for (game::EnemyController* e : enemies) {
    arena.platform->AddEnemy(*e);
    markers->CreateMarker(e);
  }

  app::Bot bot;
  auto play = [&] {
    bot.Drive(world);
    world.Step(kFrame);
  };
  for (int i = 0; i < kStartFrames; ++i) play();
  game::PlayerController& hero = *game::ReferencesHolder::Instance()->Player();
  hero.DamageReciever()->SetHealth(1 << 30);
  for (const auto& e : arena.platform->EnemyControllers()) {
    if (!e) continue;
    e->DamageReciever()->SetHealth(1 << 30);
    if (!e->HasTarget()) e->OnPlayerDetected(&hero);
  }
  for (int i = 0; i < kSettleFrames; ++i) play();

  // That the fight goes on: hits taken by the hero and by the crowd, and the
  // share of the crowd within 3 units of him.
  uint64_t heroHits = 0, crowdHits = 0, near = 0;
  hero.DamageReciever()->Damaged.Add(nullptr, [&](const game::DamageInfo&) { ++heroHits; });
  for (game::EnemyController* e : enemies)
    e->DamageReciever()->Damaged.Add(nullptr, [&](const game::DamageInfo&) { ++crowdHits; });
  bench::FrameMeter meter;
  meter.Start();
  for (auto _ : state) meter.Frame(scene, play);
  meter.Report(state, count);
  const sb::Vec3 at = hero.GetTransform().Position();
  for (game::EnemyController* e : enemies) near += glm::length(e->GetTransform().Position() - at) < 3.0f ? 1 : 0;
  state.counters["hero_hits/frame"] = static_cast<double>(heroHits) / kMeasuredFrames;
  state.counters["crowd_hits/frame"] = static_cast<double>(crowdHits) / kMeasuredFrames;
  state.counters["near"] = static_cast<double>(near) / count;
  sb::Prefs::Close();
}
BENCHMARK(BM_Play)
    ->ArgNames({"enemies", "punchersOnly"})
    ->ArgsProduct({{40, 100, 200, 500, 1000, 2000}, {kLevelsMix, kPunchers}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

// A level played from its start with the ability at index range(1) of the
// catalogue: the frames from 10 s in to the win or loss (at most 2 minutes).
void BM_Level(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const size_t ability = static_cast<size_t>(state.range(1));
  std::string error;
  if (!bench::StartGame(error)) return state.SkipWithError(error.c_str());
  if (level >= sb::BuildList::Count()) return state.SkipWithError("no such level in the build list");
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>("data/abbilities.json", &error);
  if (!catalogue) return state.SkipWithError(error.c_str());
  if (ability >= catalogue->Abbilities().size()) return state.SkipWithError("no such ability in the catalogue");
  catalogue->SetPickedAbbility(&catalogue->Abbilities()[ability]);
  state.SetLabel(catalogue->Abbilities()[ability].Name());

  sb::World world;
  sb::InstallSceneBuilder(world);
  if (!world.LoadSceneNow(level, &error)) return state.SkipWithError(error.c_str());
  sb::Scene& scene = world.ActiveScene();
  app::Bot bot;
  auto play = [&] {
    bot.Drive(world);
    world.Step(bench::kFrame);
  };
  auto playing = [&] { return game::GetRunStatus(world).result == game::RunResult::None; };
  bench::FrameMeter meter;
  int frames = 0;
  for (auto _ : state) {
    for (; frames < kLevelWarmFrames && playing(); ++frames) play();
    meter.Start();
    for (; frames < kLevelMaxFrames && playing(); ++frames) meter.Frame(scene, play);
    meter.Report(state, static_cast<int>(game::ReferencesHolder::Instance()->Enemies().size()));
  }
  state.counters["seconds"] = frames * bench::kFrame;
  state.counters.erase("us/enemy");
  sb::Prefs::Close();
}
BENCHMARK(BM_Level)
    ->ArgNames({"level", "ability"})
    ->ArgsProduct({benchmark::CreateDenseRange(1, 12, 1), benchmark::CreateDenseRange(0, 4, 1)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
