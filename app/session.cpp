#include "app/session.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "engine/audio/audio_device.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/nav/nav_surface.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/flow/game_events_holder.h"
#include "game/game.h"
#include "game/ui/player_settings.h"
#include "game/ui/sound_controller.h"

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

// Names as a person types them: "lasers" is Lasers.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The catalogue entry named by --ability, in any letter case; null with error set. Reads no saved data.
game::AbbilityInfo* FindAbility(const std::string& name, std::string& error) {
  std::string loadError;
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>(kCataloguePath, &loadError);
  if (!catalogue) {
    error = "--ability: the ability catalogue cannot be read: " + loadError;
    return nullptr;
  }
  std::string names;
  for (game::AbbilityInfo& info : catalogue->Abbilities()) {
    if (SameName(info.Name(), name)) return &info;
    names += (names.empty() ? "" : ", ") + info.Name();
  }
  error = "--ability: no ability named '" + name + "' (there are " + names + ")";
  return nullptr;
}

// --ability plays the entry in this process only: nothing of it is saved.
void PlayForThisRun(game::AbbilityInfo& info) {
  if (auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>(kCataloguePath)) catalogue->SetRunPick(&info);
}

std::string PickedAbilityName() {
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>(kCataloguePath);
  game::AbbilityInfo* picked = catalogue ? catalogue->PickedAbbility() : nullptr;
  return picked ? picked->Name() : std::string();
}

// After the result, the result screen opens (at once on a win, after a short
// delay on a loss) and books the rewards; the summary waits for that.
constexpr double kResultScreenSeconds = 2.5;

const char* ResultText(game::RunResult result) {
  switch (result) {
    case game::RunResult::Win: return "win";
    case game::RunResult::Lose: return "lose";
    case game::RunResult::None: break;
  }
  return "timeout";
}

// Seconds as a person wrote them: 0.5 is "0.5", 120 is "120".
std::string SecondsText(double seconds) {
  char text[32];
  auto r = std::to_chars(text, text + sizeof text, seconds);
  return std::string(text, r.ptr);
}

// One line a run. A session nobody plays (no --bot, no --stand-still) says
// so in its line: its timeout is no one's, its health no hero's.
void PrintSummary(int level, double seconds, uint64_t frames, const game::RunStatus& status, bool nobody) {
  nlohmann::ordered_json summary = {{"level", level},
                                    {"ability", PickedAbilityName()},
                                    {"result", ResultText(status.result)},
                                    {"seconds", std::round(seconds * 100.0) / 100.0},
                                    {"kills", status.kills},
                                    {"money", status.money},
                                    {"health", std::round(status.health * 1000.0) / 1000.0},
                                    {"frames", frames}};
  if (nobody) summary["player"] = "nobody";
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

// How a session ended. Only a player who never got a result fails it: a
// scene left to itself until the limit is what was asked for.
enum class SessionEnd {
  Played,           // every run ended, or nobody played until the limit
  NoLevelStarted,   // the player never got from the menu into a level
  RunUnfinished,    // the player reached neither a win nor a loss in time
  NextRunMissing,   // the result screen did not lead into the next run
};

int ExitCodeOf(SessionEnd end) { return end == SessionEnd::Played ? 0 : 3; }

// Follows the runs of a session, one step at a time, and prints one summary
// line per run: a run is one level scene, from its start to a win, a loss
// or the time limit; with --runs the player goes on from the result screen
// into the next one. The same tracker serves the headless loop and a
// window with the autopilot in it.
class RunTracker {
 public:
  RunTracker(const Options& opt, bool hasPlayer)
      : _limit(opt.maxSeconds > 0 ? opt.maxSeconds : kDefaultHeadlessSeconds),
        _hasPlayer(hasPlayer),
        _runsLeft(opt.runs) {}

  // Call after every step; false once the session is over.
  bool AfterStep(sb::World& world) {
    const void* hub = game::GameEventsHolder::Instance();
    switch (_phase) {
      case Phase::Outside: return StepOutside(world, hub);
      case Phase::Playing: return StepPlaying(world, hub);
      case Phase::Result: return StepResult(world, hub);
      case Phase::Between: return StepBetween(world, hub);
      case Phase::Done: return false;
    }
    return false;
  }

  int ExitCode() const { return ExitCodeOf(_end); }

 private:
  enum class Phase { Outside, Playing, Result, Between, Done };

  // A person (or nobody) in the menu counts as a run there; a player is
  // given the time limit to start a level from it.
  bool StepOutside(sb::World& world, const void* hub) {
    if (hub || !_hasPlayer) return Begin(world, hub);
    if ((_idle += kFrameStep) > _limit) return Stop(SessionEnd::NoLevelStarted);
    return true;
  }

  bool StepPlaying(sb::World& world, const void* hub) {
    if (hub != _hub) return End(world);  // another scene took over
    _status = game::GetRunStatus(world);
    ++_frames;
    _seconds += kFrameStep;
    if (_status.result != game::RunResult::None) _phase = Phase::Result;
    else if (_seconds >= _limit) return End(world);
    return true;
  }

  // The result screen opens and books the rewards before the line is printed.
  bool StepResult(sb::World& world, const void* hub) {
    if (hub != _hub || (_idle += kFrameStep) >= kResultScreenSeconds) return End(world);
    return true;
  }

  bool StepBetween(sb::World& world, const void* hub) {
    if (hub != _hub) {
      _phase = Phase::Outside;
      _idle = 0;
      return AfterStep(world);
    }
    if ((_idle += kFrameStep) >= kNextRunSeconds) return Stop(SessionEnd::NextRunMissing);
    return true;
  }

  bool Begin(sb::World& world, const void* hub) {
    _phase = Phase::Playing;
    _hub = hub;
    _level = world.ActiveScene().BuildIndex();
    _seconds = 0;
    _idle = 0;
    _frames = 0;
    _status = {};
    return true;
  }

  bool End(sb::World& world) {
    // Once another scene has taken over, the last status seen in ours stands.
    if (game::GameEventsHolder::Instance() == _hub) _status = game::GetRunStatus(world);
    PrintSummary(_level, _seconds, _frames, _status, !_hasPlayer);
    if (_status.result == game::RunResult::None)
      return Stop(_hasPlayer ? SessionEnd::RunUnfinished : SessionEnd::Played);
    if (--_runsLeft == 0) return Stop(SessionEnd::Played);
    _phase = Phase::Between;
    _idle = 0;
    return true;
  }

  bool Stop(SessionEnd end) {
    if (end == SessionEnd::NoLevelStarted)
      std::fprintf(stderr, "skybrawl: no level started within %s seconds\n", SecondsText(_limit).c_str());
    else if (end == SessionEnd::NextRunMissing)
      std::fprintf(stderr, "skybrawl: the next run did not start from the result screen\n");
    _end = end;
    _phase = Phase::Done;
    return false;
  }

  // How long the result screen may take to lead into the next run.
  static constexpr double kNextRunSeconds = 30.0;

  const double _limit;
  const bool _hasPlayer;
  int _runsLeft;
  Phase _phase = Phase::Outside;
  const void* _hub = nullptr;  // the hub of the level being played
  int _level = 0;
  double _seconds = 0, _idle = 0;
  uint64_t _frames = 0;
  game::RunStatus _status;
  SessionEnd _end = SessionEnd::Played;
};

int RunHeadless(sb::World& world, const Options& opt) {
  std::unique_ptr<Bot> bot = MakePlayer(opt);
  PlayerFeed feed(bot.get(), opt.renderFps);
  RunTracker runs(opt, bot != nullptr);
  do {
    feed.BeforeStep(world);
    world.Step(kFrameStep);
  } while (runs.AfterStep(world));
  return runs.ExitCode();
}

}  // namespace

bool OpensWindow(const Options& opt) {
#ifdef SKYBRAWL_HAS_RENDER
  constexpr bool kHasRenderer = true;
#else
  constexpr bool kHasRenderer = false;
#endif
  return kHasRenderer && !opt.headless && HasDisplay();
}

std::vector<std::string> AbilityNames(std::string& error) {
  std::string loadError;
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>(kCataloguePath, &loadError);
  if (!catalogue) {
    error = "the ability catalogue cannot be read: " + loadError;
    return {};
  }
  std::vector<std::string> names;
  for (game::AbbilityInfo& info : catalogue->Abbilities()) names.push_back(info.Name());
  return names;
}

int RunSession(const Options& opt) {
  // Everything the command line asks is checked before any saved data is
  // touched, so a mistyped flag next to --reset-progress wipes nothing.
  std::string error;
  game::AbbilityInfo* ability = nullptr;
  if (!opt.ability.empty() && !(ability = FindAbility(opt.ability, error))) {
    std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
    return 2;
  }
  const bool windowed = OpensWindow(opt);
  if (!opt.screenshot.empty() && !windowed) {
    std::fprintf(stderr, "skybrawl: --screenshot needs a display (try xvfb-run)\n");
    return 2;
  }

  std::string dataDir = opt.dataDir.empty() ? sb::DataFolder::Default() : opt.dataDir;
  if (dataDir.empty()) {
    sb::Log::Info("no data folder ($XDG_DATA_HOME and $HOME unset): progress is kept in memory only");
    sb::Prefs::OpenInMemory();
  } else {
    sb::Prefs::Open(dataDir);
  }
  {
    // The reset and the stored defaults are one save, not one wait for the disk each.
    sb::Prefs::Transaction start;
    if (opt.resetProgress) sb::Prefs::DeleteAll();
    game::SoundController::LoadCurrentState();
    game::PlayerSettings::LoadAndApply();
  }
  if (ability) PlayForThisRun(*ability);
  sb::Random::InitState(opt.seed ? *opt.seed : static_cast<uint32_t>(std::time(nullptr)));
  ApplyScreenFlags(opt.screen);
  if (!opt.bakeNavDir.empty()) sb::NavSurface::SetBakeOutput(opt.bakeNavDir);
  sb::World world;
  sb::InstallSceneBuilder(world);
  int level = opt.level >= 0 ? opt.level : 0;
  if (!world.LoadSceneNow(level, &error)) {
    std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
    return 1;
  }
#ifdef SKYBRAWL_HAS_RENDER
  if (windowed) {
    sb::WindowOptions w;
    w.screenshotPath = opt.screenshot;
    w.screenshotFrames = opt.frames;
    w.width = opt.screen.width, w.height = opt.screen.height;
    w.safeArea = opt.screen.safeArea;
    w.gles = opt.screen.gles;
    // Only a window makes sound; without a device the game plays on silently.
    std::string audioError;
    if (!sb::Audio::Open({}, &audioError)) sb::Log::Info("sound is off for this run: " + audioError);
    std::unique_ptr<Bot> bot = MakePlayer(opt);
    if (!bot) {
      const int rc = sb::RunWindowed(world, w);
      sb::Audio::Close();
      return rc;
    }
    // The autopilot in a window plays the same runs as headless, one
    // decision a step, and the window closes when they are over.
    RunTracker runs(opt, true);
    bool stepped = false;
    const int rc = sb::RunWindowed(world, w, [&] {
      if (stepped && !runs.AfterStep(world)) sb::RequestQuit();
      stepped = true;
      bot->Drive(world);
    });
    sb::Audio::Close();
    return rc != 0 ? rc : runs.ExitCode();
  }
#endif
  return RunHeadless(world, opt);
}

}  // namespace app
