#include "app/session.h"

#include <algorithm>
#include <memory>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/flow/game_events_holder.h"
#include "game/game.h"

#ifdef SKYBRAWL_HAS_RENDER
#include "engine/render/app_window.h"
#endif

namespace app {

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr double kDefaultHeadlessSeconds = 120.0;

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

// The catalogue every scene shares; its entries' names are what --ability takes.
constexpr const char* kCataloguePath = "data/abbilities.json";

// Stores the named ability as the pick; false with a message when the name is not in the catalogue.
bool PickAbility(const std::string& name, std::string& error) {
  std::string loadError;
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>(kCataloguePath, &loadError);
  if (!catalogue) {
    error = "--ability: the ability catalogue cannot be read: " + loadError;
    return false;
  }
  std::string names;
  for (game::AbbilityInfo& info : catalogue->Abbilities()) {
    if (info.Name() == name) {
      catalogue->SetPickedAbbility(&info);
      return true;
    }
    names += (names.empty() ? "" : ", ") + info.Name();
  }
  error = "--ability: no ability named '" + name + "' (there are " + names + ")";
  return false;
}

std::string PickedAbilityName() {
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>(kCataloguePath);
  game::AbbilityInfo* picked = catalogue ? catalogue->PickedAbbility() : nullptr;
  return picked ? picked->Name() : std::string();
}

// After the result, the result screen opens (at once on a win, after a short
// delay on a loss) and books the rewards; the summary waits for that.
constexpr double kResultScreenSeconds = 2.5;

void PrintSummary(int level, double seconds, uint64_t frames, const game::RunStatus& status) {
  nlohmann::ordered_json summary = {{"level", level},
                                    {"ability", PickedAbilityName()},
                                    {"result", status.result == "none" ? "timeout" : status.result},
                                    {"seconds", std::round(seconds * 100.0) / 100.0},
                                    {"kills", status.kills},
                                    {"money", status.money},
                                    {"frames", frames}};
  std::printf("%s\n", summary.dump().c_str());
  std::fflush(stdout);
}

// Feeds the player's input before simulation steps: before every step, or,
// emulating a display at --render-fps, before the first step of each drawn
// frame, so that one decision stands for several steps as it does in a
// slow window.
class PlayerFeed {
 public:
  PlayerFeed(Bot* bot, int renderFps)
      : _bot(bot), _stepsPerFrame(renderFps > 0 ? std::max(1, static_cast<int>(std::lround(60.0 / renderFps))) : 1) {}
  void BeforeStep(sb::World& world) {
    if (_bot && _step++ % _stepsPerFrame == 0) _bot->Drive(world);
  }

 private:
  Bot* _bot;
  int _stepsPerFrame;
  uint64_t _step = 0;
};

std::unique_ptr<Bot> MakePlayer(const Options& opt) {
  if (!opt.bot && !opt.standStill) return nullptr;
  auto bot = std::make_unique<Bot>();
  bot->SetContinueAfterResult(opt.runs > 1);
  bot->SetStandStill(opt.standStill);
  return bot;
}

// Plays until each run ends (a win, a loss or the time limit) and prints one
// summary line per run. A run is one level scene; with --runs the bot goes on
// from the result screen into the next one.
int RunHeadless(sb::World& world, const Options& opt) {
  const double limit = opt.maxSeconds > 0 ? opt.maxSeconds : kDefaultHeadlessSeconds;
  std::unique_ptr<Bot> bot = MakePlayer(opt);
  PlayerFeed feed(bot.get(), opt.renderFps);
  int runsLeft = opt.runs;
  bool allEnded = true;
  // Frames outside any run (the menu, scene changes) are bounded too.
  double idleSeconds = 0;
  while (runsLeft > 0) {
    const void* scene = game::GameEventsHolder::Instance();
    const int level = world.ActiveScene().BuildIndex();
    double seconds = 0, resultAt = -1;
    uint64_t frames = 0;
    game::RunStatus status;
    bool inLevel = scene != nullptr || !bot;
    while (true) {
      feed.BeforeStep(world);
      world.Step(kFrameStep);
      if (game::GameEventsHolder::Instance() != scene) break;  // another scene took over
      if (!inLevel) {
        idleSeconds += kFrameStep;
        if (idleSeconds > limit) break;
        continue;
      }
      status = game::GetRunStatus(world);
      if (resultAt < 0) {
        ++frames;
        seconds += kFrameStep;
        if (status.result != "none") resultAt = seconds;
        if (seconds >= limit) break;
      } else if ((idleSeconds += kFrameStep) >= kResultScreenSeconds) {
        break;
      }
    }
    if (!inLevel) {
      if (game::GameEventsHolder::Instance() == nullptr) {
        std::fprintf(stderr, "skybrawl: no level started within %.0f seconds\n", limit);
        return bot ? 3 : 0;
      }
      idleSeconds = 0;
      continue;
    }
    idleSeconds = 0;
    status = game::GetRunStatus(world);
    PrintSummary(level, seconds, frames, status);
    bool ended = status.result == "win" || status.result == "lose";
    allEnded = allEnded && ended;
    --runsLeft;
    if (!ended) break;
    if (runsLeft > 0) {
      // Wait for the bot to continue into the next scene.
      const void* old = game::GameEventsHolder::Instance();
      double waited = 0;
      while (game::GameEventsHolder::Instance() == old && waited < 30.0) {
        feed.BeforeStep(world);
        world.Step(kFrameStep);
        waited += kFrameStep;
      }
      if (game::GameEventsHolder::Instance() == old) {
        std::fprintf(stderr, "skybrawl: the next run did not start from the result screen\n");
        return 3;
      }
    }
  }
  if (allEnded || !bot) return 0;
  return 3;
}

}  // namespace

int RunSession(const Options& opt) {
  std::string dataDir = opt.dataDir.empty() ? sb::DataFolder::Default() : opt.dataDir;
  if (dataDir.empty()) {
    sb::Log::Info("no data folder ($XDG_DATA_HOME and $HOME unset): progress is kept in memory only");
    sb::Prefs::OpenInMemory();
  } else {
    sb::Prefs::Open(dataDir);
  }
  if (opt.resetProgress) sb::Prefs::DeleteAll();
  std::string error;
  if (!opt.ability.empty() && !PickAbility(opt.ability, error)) {
    std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
    return 2;
  }
  sb::Random::InitState(opt.seed ? *opt.seed : static_cast<uint32_t>(std::time(nullptr)));
  sb::World world;
  sb::InstallSceneBuilder(world);
  int level = opt.level >= 0 ? opt.level : 0;
  if (!world.LoadSceneNow(level, &error)) {
    std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
    return 1;
  }
  bool headless = opt.headless || !HasDisplay();
#ifdef SKYBRAWL_HAS_RENDER
  if (!headless) {
    sb::WindowOptions w;
    w.screenshotPath = opt.screenshot;
    w.screenshotFrames = opt.frames;
    std::unique_ptr<Bot> bot = MakePlayer(opt);
    if (!bot) return sb::RunWindowed(world, w);
    return sb::RunWindowed(world, w, [&] { bot->Drive(world); });
  }
#endif
  if (!opt.screenshot.empty()) {
    std::fprintf(stderr, "skybrawl: --screenshot needs a display (try xvfb-run)\n");
    return 2;
  }
  return RunHeadless(world, opt);
}

}  // namespace app
