#include "app/session.h"

#include "game/economy/daily_reward_so.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "engine/audio/audio_device.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/nav/nav_surface.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_folder.h"
#include "engine/replay/replay_tap.h"
#include "engine/replay/watch_again.h"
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
#ifdef __EMSCRIPTEN__
#include "engine/render/browser_page.h"
#endif
#endif

namespace app {

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr double kDefaultHeadlessSeconds = 120.0;

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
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

// The switches and settings a session reads from the saved values at its
// start and keeps in memory from then on; a replay starts the same way.
void ApplySavedSettings() {
  game::SoundController::LoadCurrentState();
  game::PlayerSettings::LoadAndApply();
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

// A run without a result ran out of time, or (a person in a window, who
// has no time limit) was left through the pause menu.
const char* ResultText(game::RunResult result, bool left) {
  switch (result) {
    case game::RunResult::Win: return "win";
    case game::RunResult::Lose: return "lose";
    case game::RunResult::None: break;
  }
  return left ? "leave" : "timeout";
}

// Seconds as a person wrote them: 0.5 is "0.5", 120 is "120".
// The shortest text that reads back as the same number (the browser build's
// C++ library has no floating-point to_chars).
std::string SecondsText(double seconds) {
  char text[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, seconds);
    if (std::strtod(text, nullptr) == seconds) break;
  }
  return text;
}

// One line a run. A session nobody plays (no --bot, no --stand-still) says
// so in its line: its timeout is no one's, its health no hero's.
void PrintSummary(int level, double seconds, uint64_t frames, const game::RunStatus& status, bool left,
                  bool nobody) {
  nlohmann::ordered_json summary = {{"level", level},
                                    {"ability", PickedAbilityName()},
                                    {"result", ResultText(status.result, left)},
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

// What a session's run tracker keeps to: the same for a session and for
// its replay, so both print the same lines and end on the same step.
struct TrackerRules {
  double limit = kDefaultHeadlessSeconds;  // seconds a run may take
  int runs = 1;                            // runs to play; 0: as many as the player likes
  bool hasPlayer = false;
  // A person in a window: no limit, no count, no giving up on a slow
  // player; the lines are printed as the runs end and the window decides
  // when the session is over.
  bool open = false;
  int quietBefore = 0;  // runs before this one (1 = the first) print nothing

  static TrackerRules Of(const sb::ReplayHeader& h) {
    TrackerRules r;
    r.hasPlayer = h.player != sb::ReplayHeader::Player::Person || h.windowed;
    r.open = h.windowed && h.player == sb::ReplayHeader::Player::Person;
    r.limit = r.open ? 0 : h.maxSeconds > 0 ? h.maxSeconds : kDefaultHeadlessSeconds;
    r.runs = r.open ? 0 : h.runs;
    return r;
  }
};

// Follows the runs of a session, one step at a time, and prints one summary
// line per run: a run is one level scene, from its start to a win, a loss
// or the time limit; with --runs the player goes on from the result screen
// into the next one. The same tracker serves the headless loop, a window
// and a replay of either.
class RunTracker {
 public:
  explicit RunTracker(TrackerRules rules) : _rules(rules), _runsLeft(rules.runs) {}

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
  // Runs begun so far; the one being played (or just ended) is this number.
  int RunsBegun() const { return _begun; }
  // A run has its result and its line is still to come.
  bool ResultPending() const { return _phase == Phase::Result; }
  // Told after each run's line.
  void OnRunEnd(std::function<void()> fn) { _onRunEnd = std::move(fn); }

 private:
  enum class Phase { Outside, Playing, Result, Between, Done };

  bool Limited() const { return _rules.limit > 0; }

  // A person (or nobody) in the menu counts as a run there; a player is
  // given the time limit to start a level from it.
  bool StepOutside(sb::World& world, const void* hub) {
    if (hub || !_rules.hasPlayer) return Begin(world, hub);
    if (Limited() && (_idle += kFrameStep) > _rules.limit) return Stop(SessionEnd::NoLevelStarted);
    return true;
  }

  bool StepPlaying(sb::World& world, const void* hub) {
    if (hub != _hub) return End(world);  // another scene took over
    _status = game::GetRunStatus(world);
    ++_frames;
    _seconds += kFrameStep;
    if (_status.result != game::RunResult::None) _phase = Phase::Result;
    else if (Limited() && _seconds >= _rules.limit) return End(world);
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
    if (!_rules.open && (_idle += kFrameStep) >= kNextRunSeconds) return Stop(SessionEnd::NextRunMissing);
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
    ++_begun;
    return true;
  }

  bool End(sb::World& world) {
    // Once another scene has taken over, the last status seen in ours stands.
    if (game::GameEventsHolder::Instance() == _hub) _status = game::GetRunStatus(world);
    if (_begun >= _rules.quietBefore) PrintSummary(_level, _seconds, _frames, _status, _rules.open, !_rules.hasPlayer);
    if (_onRunEnd) _onRunEnd();
    if (_status.result == game::RunResult::None && !_rules.open)
      return Stop(_rules.hasPlayer ? SessionEnd::RunUnfinished : SessionEnd::Played);
    if (_runsLeft > 0 && --_runsLeft == 0) return Stop(SessionEnd::Played);
    _phase = Phase::Between;
    _idle = 0;
    return true;
  }

  bool Stop(SessionEnd end) {
    if (end == SessionEnd::NoLevelStarted)
      std::fprintf(stderr, "skybrawl: no level started within %s seconds\n", SecondsText(_rules.limit).c_str());
    else if (end == SessionEnd::NextRunMissing)
      std::fprintf(stderr, "skybrawl: the next run did not start from the result screen\n");
    _end = end;
    _phase = Phase::Done;
    return false;
  }

  // How long the result screen may take to lead into the next run.
  static constexpr double kNextRunSeconds = 30.0;

  const TrackerRules _rules;
  int _runsLeft;
  Phase _phase = Phase::Outside;
  const void* _hub = nullptr;  // the hub of the level being played
  int _level = 0;
  int _begun = 0;
  double _seconds = 0, _idle = 0;
  uint64_t _frames = 0;
  game::RunStatus _status;
  SessionEnd _end = SessionEnd::Played;
  std::function<void()> _onRunEnd;
};

// What a session starts from, besides its input: the header of its replay.
// Taken once the saved values are in place and before the first scene.
sb::ReplayHeader HeaderOf(const Options& opt, uint32_t seed, bool windowed) {
  sb::ReplayHeader h;
  h.build = SKYBRAWL_BUILD_ID;
  h.seed = seed;
  h.level = opt.level >= 0 ? opt.level : 0;
  h.ability = PickedAbilityName();
  h.player = opt.bot          ? sb::ReplayHeader::Player::Bot
             : opt.standStill ? sb::ReplayHeader::Player::StandStill
                              : sb::ReplayHeader::Player::Person;
  h.windowed = windowed;
  h.renderFps = opt.renderFps;
  h.maxSeconds = opt.maxSeconds;
  h.runs = opt.runs;
  h.windowWidth = opt.screen.width;
  h.windowHeight = opt.screen.height;
  h.day = game::DailyRewardSO::Today();
  h.prefs = sb::Prefs::Entries();
  return h;
}

// The session's recording: to --record FILE if asked, and always to a new
// file in the data folder's replays/, which keeps the last runs.
class Recording {
 public:
  // Checks --record FILE before anything is saved; false with error set.
  static bool CheckRecordFlag(const Options& opt, std::string& error) {
    if (opt.record.empty()) return true;
    std::ofstream f(opt.record, std::ios::binary | std::ios::trunc);
    if (!f) error = "--record: " + opt.record + " cannot be written";
    return static_cast<bool>(f);
  }

  // Starts recording world, before its first scene is built and after the
  // saved values it starts from are in place.
  Recording(sb::World& world, const Options& opt, sb::ReplayHeader h, const std::string& dataDir) {
    std::string error, folderError;
    if (!dataDir.empty() && sb::Prefs::IsPersistent()) _folder = sb::ReplayFolder::Make(dataDir, folderError);
    _recorder = std::make_unique<sb::ReplayRecorder>(
        world, std::move(h), sb::Assets::ContentRoot(),
        _folder.empty() ? std::string() : (std::filesystem::path(_folder) / ".content-digest").string());
    if (!opt.record.empty() && !_recorder->AddOutput(opt.record, error)) sb::Log::Error("replay: " + error);
    if (!dataDir.empty() && sb::Prefs::IsPersistent()) {
      if (_folder.empty()) {
        sb::Log::Error("replays: " + folderError + "; this session's runs are not kept");
      } else {
        _kept = sb::ReplayFolder::NewFile(_folder);
        if (!_recorder->AddOutput(_kept, error)) {
          sb::Log::Error("replays: " + error + "; this session's runs are not kept");
          _kept.clear();
        }
      }
    }
    _watchFile = !_kept.empty() ? _kept : opt.record;
  }

  void RunEnded() {
    _recorder->MarkRunEnd();
    if (!_kept.empty()) sb::ReplayFolder::Prune(_folder, _kept);
  }
  void Flush() { _recorder->Flush(); }
  // A session that finished no run leaves nothing to watch in the folder.
  void Finish() {
    _recorder->Finish();
    if (!_kept.empty() && _recorder->RunEnds() == 0) {
      std::error_code ec;
      std::filesystem::remove(_kept, ec);
    }
  }
  // The file a replay of this session can be watched from; empty if none.
  const std::string& WatchFile() const { return _watchFile; }

 private:
  std::unique_ptr<sb::ReplayRecorder> _recorder;
  std::string _folder, _kept, _watchFile;
};

// After the input: a result on screen still gets its line, on steps with
// nothing fed, as the replay of the session will print it.
bool FinishPendingResult(sb::World& world, RunTracker& runs) {
  bool going = true;
  for (int guard = static_cast<int>(kResultScreenSeconds * 60) + 2; going && runs.ResultPending() && guard > 0; --guard) {
    world.Step(kFrameStep);
    going = runs.AfterStep(world);
  }
  return going;
}

int RunHeadless(sb::World& world, const Options& opt, const sb::ReplayHeader& header, Recording& recording) {
  std::unique_ptr<Bot> bot = MakePlayer(opt);
  PlayerFeed feed(bot.get(), opt.renderFps);
  RunTracker runs(TrackerRules::Of(header));
  runs.OnRunEnd([&] { recording.RunEnded(); });
  do {
    feed.BeforeStep(world);
    world.Step(kFrameStep);
  } while (runs.AfterStep(world));
  recording.Finish();
  return runs.ExitCode();
}

#ifdef SKYBRAWL_HAS_RENDER
// Shows run `run` of a replay file in a window of its own: the same game
// started again in replay mode, so nothing of this process's state (saved
// values, caches, the clock) leaks into it and nothing of it comes back.
volatile sig_atomic_t gWatchStopped = 0;
volatile pid_t gWatchChild = 0;

// False when the game was told to end meanwhile.
bool WatchInChild(const std::string& file, int run, const Options& opt) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    sb::Log::Error("watch again: cannot find the game's own executable");
    return true;
  }
  self[n] = 0;
  std::vector<std::string> args = {self, "--replay", file, "--replay-run", std::to_string(run), "--window",
                                   std::to_string(opt.screen.width) + "x" + std::to_string(opt.screen.height)};
  const sb::Insets& in = opt.screen.safeArea;
  if (!(in == sb::Insets{}))
    args.insert(args.end(), {"--safe-area", std::to_string(in.left) + "," + std::to_string(in.top) + "," +
                                                std::to_string(in.right) + "," + std::to_string(in.bottom)});
  if (opt.screen.gles) args.push_back("--gles");
  if (!opt.contentDir.empty()) args.insert(args.end(), {"--content-dir", opt.contentDir});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) {
    sb::Log::Error("watch again: cannot start the replay");
    return true;
  }
  // SIGTERM or SIGINT while the replay shows end the replay and then this
  // session, as they would have ended the window it stands in for.
  gWatchChild = pid;
  gWatchStopped = 0;
  struct sigaction forward {}, oldTerm {}, oldInt {};
  forward.sa_handler = [](int sig) {
    gWatchStopped = 1;
    if (gWatchChild > 0) kill(gWatchChild, sig);
  };
  sigemptyset(&forward.sa_mask);
  sigaction(SIGTERM, &forward, &oldTerm);
  sigaction(SIGINT, &forward, &oldInt);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
  gWatchChild = 0;
  return gWatchStopped == 0;
}
#endif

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

namespace {

#ifdef SKYBRAWL_HAS_RENDER
sb::WindowOptions WindowOf(const Options& opt) {
  sb::WindowOptions w;
  w.screenshotPath = opt.screenshot;
  w.screenshotFrames = opt.frames;
  w.width = opt.screen.width, w.height = opt.screen.height;
  w.safeArea = opt.screen.safeArea;
  w.gles = opt.screen.gles;
  w.msaaSamples = opt.screen.msaa ? 4 : 0;
  return w;
}

// Only a window makes sound; without a device the game plays on silently.
void OpenAudio() {
  std::string audioError;
  if (!sb::Audio::Open({}, &audioError)) sb::Log::Info("sound is off for this run: " + audioError);
}

int RunWindowedSession(sb::World& world, const Options& opt, const sb::ReplayHeader& header, Recording& recording) {
  const sb::WindowOptions w = WindowOf(opt);
  OpenAudio();
  RunTracker runs(TrackerRules::Of(header));
  runs.OnRunEnd([&] { recording.RunEnded(); });
  bool stepped = false;
  std::unique_ptr<Bot> bot = MakePlayer(opt);
  if (bot) {
    // The autopilot in a window plays the same runs as headless, one
    // decision a step, and the window closes when they are over.
    const int rc = sb::RunWindowed(world, w, [&] {
      if (stepped && !runs.AfterStep(world)) sb::RequestQuit();
      stepped = true;
      bot->Drive(world);
    });
    sb::Audio::Close();
    recording.Finish();
    return rc != 0 ? rc : runs.ExitCode();
  }
  // A person plays until the window closes; each run's line is printed as
  // it ends. Watching a run again closes this window for the replay's and
  // opens it again, on the same screen, when the replay is closed.
  bool watch = false;
  if (!recording.WatchFile().empty()) sb::WatchAgain::SetHandler([&] { watch = true; });
  int rc = 0;
  for (;;) {
    rc = sb::RunWindowed(world, w, [&] {
      if (stepped) runs.AfterStep(world);
      stepped = true;
      if (watch) sb::RequestQuit();
    });
    if (rc != 0 || !watch) break;
    watch = false;
    recording.Flush();
    sb::Audio::Close();
    if (!WatchInChild(recording.WatchFile(), std::max(1, runs.RunsBegun()), opt)) break;
    OpenAudio();
  }
  sb::WatchAgain::SetHandler({});
  sb::Audio::Close();
  if (stepped) runs.AfterStep(world);
  FinishPendingResult(world, runs);
  recording.Finish();
  return rc;
}
#endif

// A window shows the file's run (or all of it) at the pace of play; headless
// runs it through at once. Either way the lines are the original's.
int PlayReplay(sb::World& world, const Options& opt, const sb::Replay& replay, sb::ReplayPlayer& player) {
  TrackerRules rules = TrackerRules::Of(replay.header);
  rules.quietBefore = opt.replayRun;
  RunTracker runs(rules);
  bool going = true;
  auto stepOnce = [&] {
    world.Step(kFrameStep);
    going = runs.AfterStep(world);
  };
#ifdef SKYBRAWL_HAS_RENDER
  if (OpensWindow(opt)) {
    // Up to the run asked for, the replay runs unseen.
    while (going && !player.Finished() && runs.RunsBegun() < opt.replayRun) stepOnce();
    sb::WindowOptions w = WindowOf(opt);
    w.width = replay.header.windowWidth, w.height = replay.header.windowHeight;
    w.replay = true;
    OpenAudio();
    int afterInput = static_cast<int>(kResultScreenSeconds * 60) + 2;
    bool stepped = false;
    const int rc = sb::RunWindowed(world, w, [&] {
      if (stepped) going = runs.AfterStep(world) && going;
      stepped = true;
      if (!going || (player.Finished() && (!runs.ResultPending() || afterInput-- <= 0))) sb::ShowReplayEnded();
    });
    sb::Audio::Close();
    if (rc != 0) return rc;
  } else
#endif
  {
    while (going && !player.Finished()) stepOnce();
    if (going) FinishPendingResult(world, runs);
  }
  if (!replay.damage.empty()) {
    std::fprintf(stderr, "skybrawl: --replay %s: played the %llu steps before the end of what could be read\n",
                 opt.replay.c_str(), static_cast<unsigned long long>(player.Step()));
    return 4;
  }
  return runs.ExitCode();
}

// Reads and checks a replay; false with a message on stderr.
bool LoadReplay(const Options& opt, sb::Replay& replay) {
  std::string error;
  if (!sb::ReadReplayFile(opt.replay, replay, error)) {
    std::fprintf(stderr, "skybrawl: --replay %s\n", error.c_str());
    return false;
  }
  const std::string digest = sb::ContentDigest(sb::Assets::ContentRoot());
  if (!replay.header.contentDigest.empty() && !digest.empty() && digest != replay.header.contentDigest) {
    std::fprintf(stderr,
                 "skybrawl: --replay %s: it was recorded with other content (digest %s; this content is %s), "
                 "so it would not play the same\n",
                 opt.replay.c_str(), replay.header.contentDigest.c_str(), digest.c_str());
    return false;
  }
  if (replay.header.build != SKYBRAWL_BUILD_ID)
    std::fprintf(stderr, "skybrawl: --replay %s: recorded by build %s, this is %s; it may play differently\n",
                 opt.replay.c_str(), replay.header.build.c_str(), SKYBRAWL_BUILD_ID);
  if (!replay.damage.empty())
    std::fprintf(stderr, "skybrawl: --replay %s: %s; it plays up to there\n", opt.replay.c_str(),
                 replay.damage.c_str());
  else if (!replay.complete)
    std::fprintf(stderr,
                 "skybrawl: --replay %s: the recording stops after step %llu, where its session had not closed "
                 "the file (it was still going, or was killed); it plays up to there\n",
                 opt.replay.c_str(), static_cast<unsigned long long>(replay.steps));
  return true;
}

int RunReplay(const Options& opt) {
  sb::Replay replay;
  if (!LoadReplay(opt, replay)) return 2;
  if (!opt.screenshot.empty() && !OpensWindow(opt)) {
    std::fprintf(stderr, "skybrawl: --screenshot needs a display (try xvfb-run)\n");
    return 2;
  }
  // The saved values the session started from, in memory: a replay reads
  // them as the session did and saves nothing anywhere.
  sb::Prefs::OpenInMemoryWith(replay.header.prefs);
  {
    sb::Prefs::Transaction start;
    ApplySavedSettings();
  }
  // An ability the session played by --ability is in no saved value: the
  // replay plays it for the run the same way.
  if (!replay.header.ability.empty() && replay.header.ability != PickedAbilityName()) {
    std::string unknown;  // a name this catalogue lacks (other content) leaves the saved pick
    if (game::AbbilityInfo* played = FindAbility(replay.header.ability, unknown)) PlayForThisRun(*played);
  }
  sb::Random::InitState(replay.header.seed);
  // The day it was played, so a menu session pays the same daily reward.
  if (replay.header.day > 0) game::DailyRewardSO::SetToday(replay.header.day);
  sb::World world;
  sb::InstallSceneBuilder(world);
  sb::ReplayPlayer player(world, replay);
  // The session may have asked to watch again; here that is already being done.
  sb::WatchAgain::SetHandler([] {});
  std::string error;
  if (!world.LoadSceneNow(replay.header.level, &error)) {
    std::fprintf(stderr, "skybrawl: --replay %s: %s\n", opt.replay.c_str(), error.c_str());
    return 1;
  }
  const int rc = PlayReplay(world, opt, replay, player);
  sb::WatchAgain::SetHandler({});
  return rc;
}

}  // namespace

int RunSession(const Options& opt) {
  if (!opt.replay.empty()) return RunReplay(opt);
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
  if (!Recording::CheckRecordFlag(opt, error)) {
    std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
    return 2;
  }

  std::string dataDir = opt.dataDir.empty() ? sb::DataFolder::Default() : opt.dataDir;
  if (dataDir.empty()) {
    sb::Log::Info("no data folder ($XDG_DATA_HOME and $HOME unset): progress is kept in memory only");
    sb::Prefs::OpenInMemory();
  } else {
    sb::Prefs::Open(dataDir);
  }
  const uint32_t seed = opt.seed ? *opt.seed : static_cast<uint32_t>(std::time(nullptr));
  sb::Random::InitState(seed);
  // One day for the whole session (and its replay): the clock's at start, or --date.
  game::DailyRewardSO::SetToday(opt.date ? opt.date : std::optional<int>(game::DailyRewardSO::Today()));
#ifdef __EMSCRIPTEN__
  // The page's size and insets from the start, so the first scene fits its
  // screens into the safe area the page will show (they are fitted once,
  // as they are made).
  ScreenFlags page = opt.screen;
  if (page.safeArea == sb::Insets{} && sb::browser::PageWidth() > 0 && sb::browser::PageHeight() > 0) {
    page.width = sb::browser::PageWidth();
    page.height = sb::browser::PageHeight();
    page.safeArea = sb::browser::SafeArea();
  }
  ApplyScreenFlags(page);
#else
  ApplyScreenFlags(opt.screen);
#endif
  if (!opt.bakeNavDir.empty()) sb::NavSurface::SetBakeOutput(opt.bakeNavDir);
  sb::World world;
  sb::InstallSceneBuilder(world);
  // The reset and the stored defaults are one save, not one wait for the
  // disk each; --ability's pick is for this run and saves nothing. They are
  // made once the level has been read: a scene
  // that is refused wipes nothing. Nothing of the scene has run yet, so it
  // starts from what they leave, and so does the recording, whose header
  // keeps the saved values it starts from.
  std::optional<sb::ReplayHeader> header;
  std::optional<Recording> recording;
  const auto start = [&] {
    {
      sb::Prefs::Transaction start;
      if (opt.resetProgress) sb::Prefs::DeleteAll();
      ApplySavedSettings();
    }
    if (ability) PlayForThisRun(*ability);
    header = HeaderOf(opt, seed, windowed);
    recording.emplace(world, opt, *header, dataDir);
  };
  if (!world.LoadSceneNow(opt.level >= 0 ? opt.level : 0, &error, start)) {
    std::fprintf(stderr, "skybrawl: %s\n", error.c_str());
    return 1;
  }
#ifdef SKYBRAWL_HAS_RENDER
  if (windowed) return RunWindowedSession(world, opt, *header, *recording);
#endif
  return RunHeadless(world, opt, *header, *recording);
}

}  // namespace app
