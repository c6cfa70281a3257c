// A finger dragging, as a phone feeds it: every frame the finger moves
// (through the window's pointer feed), the input layer takes the move and
// the UI's pointer router sends the drag to its handler.
//
// BM_DragOverCanvas: the input path alone, on a scene with one full-screen
// drag handler. BM_DragJoystick: level 1 as the game loads it, the finger
// steering the hero with the real joystick, so the whole frame's
// allocations are counted while the drag goes on. Both report heap
// allocations per frame in steady state.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/loader.h"
#include "engine/input/pointer_feed.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_layout.h"
#include "game/flow/game_events_holder.h"
#include "game/game.h"
#include "support/alloc_counter.h"
#include "support/bench_game.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540, kHeight = 960;

class DragCounter : public sb::Component {
 public:
  bool WantsPointer() const override { return true; }
  void OnDrag(const sb::PointerEvent& e) override {
    ++drags;
    travelled += std::abs(e.delta.x) + std::abs(e.delta.y);
  }
  int drags = 0;
  float travelled = 0;
};

// The finger circles around a point of the screen (fractions of the window), one move a frame.
struct Finger {
  sb::PointerFeed& feed;
  float cx, cy, t = 0;
  void Down() { feed.FingerDown(1, cx, cy); }
  void Move() {
    t += kFrame;
    feed.FingerMove(1, cx + 0.12f * std::sin(t * 3), cy + 0.06f * std::cos(t * 3));
  }
};

template <class Frame>
void Measure(benchmark::State& state, Frame frame) {
  for (int i = 0; i < 120; ++i) frame();  // lists grown, the drag well under way
  uint64_t frames = 0;
  double seconds = 0;
  const uint64_t before = bench::AllocationCount();
  bench::TraceAllocationsFromEnv();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  bench::StopTracing();
  const double n = static_cast<double>(std::max<uint64_t>(1, frames));
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) / n;
  state.counters["us/frame"] = 1e6 * seconds / n;
}

void BM_DragOverCanvas(benchmark::State& state) {
  sb::Screen::SetSize(kWidth, kHeight);
  sb::World world;
  sb::Scene& s = world.NewScene("Drag");
  sb::GameObject& canvasGo = s.CreateObject("Canvas", nullptr, true);
  canvasGo.AddComponent<sb::Canvas>()->SetReferenceResolution({1080, 1920});
  sb::GameObject& area = s.CreateObject("Drag Area", &canvasGo.GetTransform(), true);
  auto& rt = static_cast<sb::RectTransform&>(area.GetTransform());
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetSizeDelta({0, 0});
  area.AddComponent<sb::Image>()->SetColor(sb::Color(1, 1, 1, 0));
  auto* counter = area.AddComponent<DragCounter>();
  world.StepFrames(1, kFrame);

  sb::PointerFeed feed(world.GetInput());
  feed.SetWindow(sb::Vec2(kWidth, kHeight), sb::Vec2(kWidth, kHeight), sb::ScreenLayout::Fit(kWidth, kHeight));
  Finger finger{feed, 0.5f, 0.6f};
  finger.Down();
  Measure(state, [&] {
    finger.Move();
    world.Step(kFrame);
  });
  if (counter->drags == 0) state.SkipWithError("the drag never reached its handler");
}
BENCHMARK(BM_DragOverCanvas)->Unit(benchmark::kMicrosecond);

void BM_DragJoystick(benchmark::State& state) {
  std::string error;
  if (!bench::StartGame(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  sb::Screen::SetSize(kWidth, kHeight);
  sb::World world;
  sb::InstallSceneBuilder(world);
  if (!world.LoadSceneNow(1, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  world.StepFrames(1, kFrame);
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  sb::PointerFeed feed(world.GetInput());
  feed.SetWindow(sb::Vec2(kWidth, kHeight), sb::Vec2(kWidth, kHeight), sb::ScreenLayout::Fit(kWidth, kHeight));
  Finger finger{feed, 0.5f, 0.75f};
  finger.Down();
  Measure(state, [&] {
    finger.Move();
    world.Step(kFrame);
  });
  sb::Prefs::Close();
}
BENCHMARK(BM_DragJoystick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
