#include "app/session.h"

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

int RunHeadless(sb::World& world, const Options& opt, int level) {
  const double limit = opt.maxSeconds > 0 ? opt.maxSeconds : kDefaultHeadlessSeconds;
  uint64_t frames = 0;
  game::RunStatus status;
  double seconds = 0;
  std::unique_ptr<Bot> bot = opt.bot ? std::make_unique<Bot>() : nullptr;
  while (seconds < limit) {
    if (bot) bot->Drive(world);
    world.Step(kFrameStep);
    ++frames;
    seconds += kFrameStep;
    status = game::GetRunStatus(world);
    if (status.result != "none") break;
  }
  nlohmann::ordered_json summary = {{"level", level},
                            {"ability", PickedAbilityName()},
                            {"result", status.result == "none" ? "timeout" : status.result},
                            {"seconds", std::round(seconds * 100.0) / 100.0},
                            {"kills", status.kills},
                            {"money", status.money},
                            {"frames", frames}};
  std::printf("%s\n", summary.dump().c_str());
  std::fflush(stdout);
  bool ended = status.result == "win" || status.result == "lose";
  if (ended || !opt.bot) return 0;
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
    Bot bot;
    if (!opt.bot) return sb::RunWindowed(world, w);
    return sb::RunWindowed(world, w, [&] { bot.Drive(world); });
  }
#endif
  if (!opt.screenshot.empty()) {
    std::fprintf(stderr, "skybrawl: --screenshot needs a display (try xvfb-run)\n");
    return 2;
  }
  return RunHeadless(world, opt, level);
}

}  // namespace app
