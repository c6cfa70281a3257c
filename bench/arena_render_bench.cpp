// Draws a crowded arena: level 1 as the game loads it, with 40 punchers (the
// real template, 20 parts each) awake on its first arena and chasing a hero
// whose lasers fire, five of them halfway through their death dissolve, the
// gameplay UI and the enemies' health bars on top. Reports the renderer's
// draw calls (shadow pass included), its heap allocations (at malloc, the GL
// driver's included, and at operator new, the game's own code only) and its
// time per frame (glFinish included, so the driver's share counts). With --screenshot FILE [--frames
// N] [--gles] it shows the same arena in a window and writes a PNG instead.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/render/app_window.h"
#include "engine/render/gl_renderer.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/game.h"
#include "game/player/player_controller.h"
#include "game/world/platform.h"
#include "support/alloc_counter.h"
#include "support/bench_game.h"
#include "support/hidden_gl.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemies = 40;
constexpr int kWidth = 540, kHeight = 960;

// The arena with its crowd, stepped by Walk: the hero circles through them.
struct Arena {
  sb::World world;
  game::PlayerController* hero = nullptr;
  sb::Vec3 centre{0};
  double clock = 0;

  bool Build(std::string& error) {
    if (!bench::StartGame(error)) return false;
    sb::Screen::SetSize(kWidth, kHeight);
    sb::InstallSceneBuilder(world);
    if (!world.LoadSceneNow(1, &error)) return false;
    world.StepFrames(1, kFrame);
    sb::Scene& scene = world.ActiveScene();
    game::ReferencesHolder& refs = *game::ReferencesHolder::Instance();
    hero = refs.Player();
    hero->DamageReciever()->SetHealth(1 << 30);
    game::Platform& arena = *refs.Platforms().front();
    sb::Prefab* puncher = sb::Assets::Load<sb::Prefab>("prefabs/puncher.json", &error);
    if (!puncher) return false;
    std::vector<game::EnemyController*> enemies;
    for (int i = 0; i < kEnemies; ++i) {
      const sb::Vec3 local(-6.0f + 12.0f * static_cast<float>(i % 8) / 7.0f, 0,
                           2.0f + 11.0f * static_cast<float>(i / 8) / 4.0f);
      const sb::Vec3 at = arena.GetTransform().TransformPoint(local);
      sb::GameObject* enemy = scene.Instantiate(*puncher, at, sb::Quat(1, 0, 0, 0), &arena.GetTransform());
      enemies.push_back(enemy->GetComponent<game::EnemyController>());
    }
    game::GameEventsHolder::Instance()->GameplayStartedRaise();
    world.StepFrames(2, kFrame);
    for (size_t i = 0; i < enemies.size(); ++i) {
      enemies[i]->DamageReciever()->SetHealth(1 << 30);
      enemies[i]->OnPlayerDetected(hero);
      // Every eighth one is halfway gone: its parts hold their own material instances.
      if (i % 8 == 3) {
        std::vector<sb::MeshRenderer*> parts;
        enemies[i]->GetGameObject().GetComponentsInChildren(parts);
        for (sb::MeshRenderer* r : parts) r->GetMaterial()->SetFloat("_Amount", 0.45f);
      }
    }
    centre = arena.GetTransform().TransformPoint(sb::Vec3(0, 0, 7));
    for (int i = 0; i < 300; ++i) Walk();
    return true;
  }
  void Walk() {
    clock += kFrame;
    const float a = static_cast<float>(clock) * 0.8f;
    hero->GetTransform().SetPosition(centre + sb::Vec3(4.5f * std::sin(a), 0, 4.5f * std::cos(a)));
    world.Step(kFrame);
  }
};

void BM_RenderArena(benchmark::State& state) {
  bench::HiddenGl gl;
  if (!gl.Open(kWidth, kHeight, state.range(0) == 1)) {
    state.SkipWithError("no GL context (run under a display or xvfb-run)");
    return;
  }
  Arena arena;
  std::string error;
  if (!arena.Build(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  sb::GlRenderer renderer;
  if (!renderer.Init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) renderer.Render(arena.world, kWidth, kHeight);  // uploads, scratch lists grown
  glFinish();
  uint64_t allocs = 0, news = 0, frames = 0;
  double seconds = 0, draws = 0, meshes = 0;
  bench::TraceAllocationsFromEnv();
  for (auto _ : state) {
    arena.Walk();
    const uint64_t before = bench::AllocationCount(), newsBefore = bench::NewCount();
    const auto t0 = std::chrono::steady_clock::now();
    renderer.Render(arena.world, kWidth, kHeight);
    glFinish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    allocs += bench::AllocationCount() - before;
    news += bench::NewCount() - newsBefore;
    draws += renderer.Stats().drawCalls;
    meshes += renderer.Stats().meshesDrawn;
    ++frames;
  }
  bench::StopTracing();
  const double n = static_cast<double>(std::max<uint64_t>(1, frames));
  state.counters["draw_calls"] = draws / n;
  state.counters["meshes"] = meshes / n;
  state.counters["render_ms"] = 1000.0 * seconds / n;
  // Everything malloc saw while drawing, the GL driver's own included; and of
  // that what went through operator new (the renderer's and the UI's code).
  state.counters["render_allocs"] = static_cast<double>(allocs) / n;
  state.counters["render_news"] = static_cast<double>(news) / n;
  sb::Prefs::Close();
}
BENCHMARK(BM_RenderArena)->ArgName("gles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  std::string shot;
  int frames = 20;
  bool gles = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--gles")) gles = true;
    else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  if (!shot.empty()) {
    Arena arena;
    std::string error;
    if (!arena.Build(error)) {
      std::fprintf(stderr, "arena: %s\n", error.c_str());
      return 1;
    }
    sb::WindowOptions o;
    o.screenshotPath = shot;
    o.screenshotFrames = frames;
    o.gles = gles;
    return sb::RunWindowed(arena.world, o);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
