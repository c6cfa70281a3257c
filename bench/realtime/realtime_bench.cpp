// realtime_bench: how many times faster than real time the autopilot plays
// each level headless, as a whole process: start-up, the run and shutdown,
// the way a test farm or a balance sweep pays for it.
//
// For every level of the build list (or --levels) it starts
//   skybrawl --headless --bot --level N --seed S --data-dir <fresh> --reset-progress
// pinned to one core, reads the summary line, and takes the process's CPU
// time (user + sys) from the kernel's accounting of the child. A second
// process per level, with nobody playing and --max-seconds of one step, is
// the start-up cost: loading, the scene build and shutdown with a single
// frame between. Runs are interleaved (every level and every game binary once,
// then again) so that a drift of the machine spreads over all of them, and
// each figure is the median of the repetitions.
//
// Several --game binaries are measured side by side in the same way, which is
// how a change is compared with the build before it.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const char kUsage[] = R"(Usage: realtime_bench [options]

Plays every level of the build list headless with the autopilot, as a whole
process pinned to one core, and reports per level: game seconds, CPU seconds
(user + sys), wall seconds, the real-time factor (game seconds per CPU second
and per wall second), the start-up cost and the cost per frame; each the
median of the repetitions. Exits 1 when a run fails.

  --game PATH        the skybrawl to measure (default: the one built with this
                     benchmark); give it several times to compare builds side by side
  --content-dir DIR  content to play (default: the source tree's content/)
  --levels LIST      build indices, like 1,2,5-7 (default: every scene after the menu)
  --reps N           repetitions of each run (default 5)
  --cpu N            the core to pin every run to (default: the last one this
                     process may use)
  --seed S           the random seed of every run (default 1)
  --min-rtf X        exit 2 when a level's median CPU real-time factor is below X
  --json             one JSON object per level and game instead of the table
  --help             show this text
)";

// Fields still at their defaults after parsing mean "not chosen": ParseArgs fills an empty games
// with the built-in path and turns cpu -1 into a real core, and main fills an empty levels from
// the build list. A minRtf of 0 switches the speed check off.
struct Options {
  std::vector<std::string> games;
  std::string contentDir = SKYBRAWL_CONTENT_DIR;
  std::vector<int> levels;
  int reps = 5;
  int cpu = -1;
  unsigned seed = 1;
  double minRtf = 0;
  bool json = false;
};

// What one process cost and said.
struct Sample {
  double user = 0, sys = 0, wall = 0;
  double gameSeconds = 0;
  uint64_t frames = 0;
  std::string result;
  long maxRssKb = 0;
  double Cpu() const { return user + sys; }
};

// ok turns true only at the very end of RunOnce, so each early return counts as a failure with
// error saying why, and sample may then be partly filled.
struct Outcome {
  bool ok = false;
  std::string error;
  Sample sample;
};

// Takes a copy because it sorts, and callers such as Spread still need their own order. An even
// count averages the middle two: 1, 2, 4, 10 gives 3. An empty list gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The spread of the repetitions, as (max - min) / median.
double Spread(const std::vector<double>& v) {
  // CPU times of 2.0, 2.1 and 2.3 s give 0.3 / 2.1, about 0.14. No values or a median of 0 give 0,
  // which keeps the division defined.
  const double m = Median(v);
  if (v.empty() || m <= 0) return 0;
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return (*hi - *lo) / m;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; }

// True only when the whole string is one number within lo..hi: the pointer test turns down "5x",
// and from_chars takes no leading space or plus sign. out may hold a value that failed the range
// test, so read it only after true.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const char* e = s.data() + s.size();
  auto r = std::from_chars(s.data(), e, out);
  return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}

// "1,3-5" -> 1 3 4 5
bool ParseLevels(const std::string& s, std::vector<int>& out) {
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) {
    // "3-5" splits at the dash, and the second number has to be at least the first, so "5-3" is
    // refused; so is "-3", whose left side is empty. Indices are appended as given, so a repeated
    // level is measured twice.
    const size_t dash = part.find('-');
    long long a = 0, b = 0;
    if (dash == std::string::npos) {
      if (!ParseInt(part, 0, 1000, a)) return false;
      b = a;
    } else if (!ParseInt(part.substr(0, dash), 0, 1000, a) || !ParseInt(part.substr(dash + 1), a, 1000, b)) {
      return false;
    }
    for (long long i = a; i <= b; ++i) out.push_back(static_cast<int>(i));
  }
  return !out.empty();
}

int LastAllowedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Walks down from the highest core in this process's affinity mask, so a set of 2 to 5 gives 5.
  // Core 0 is the fallback when the mask cannot be read.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int c = CPU_SETSIZE - 1; c >= 0; --c)
    if (CPU_ISSET(c, &set)) return c;
  return 0;
}

// Runs argv pinned to cpu with stdout and stderr into files; fills the
// sample's times from the kernel's accounting of the child alone.
bool RunPinned(const std::vector<std::string>& argv, int cpu, const fs::path& out, const fs::path& err,
               Sample& s, int& status, std::string& error) {
  // The pointers reach into the strings of argv, which outlive the call, and the list ends with
  // the null that execv requires. It is built before the fork so that the child has nothing left
  // to allocate.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Taken before the fork, so wall time also covers creating the process, loading it and its exit.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // The child pins itself before execv; the affinity mask survives the exec, so the game runs on
    // the chosen core from its first instruction.
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // Set-up trouble ends the child with 126 and a failed execv with 127, which RunOnce reports as
    // exit codes. It is _exit and not exit because the child holds a copy of the parent's
    // unwritten stdio buffers and would print them again.
    if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  // wait4 gives the usage of this one child, where getrusage with RUSAGE_CHILDREN would add up all
  // the runs so far.
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    error = std::string("wait4: ") + std::strerror(errno);
    return false;
  }
  s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  s.user = Seconds(usage.ru_utime);
  s.sys = Seconds(usage.ru_stime);
  s.maxRssKb = usage.ru_maxrss;
  return true;
}

std::string ReadText(const fs::path& p) {
  // A file that cannot be opened reads as empty text; the callers then fail on the content, with
  // no summary line or no scenes list.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string LastLine(const std::string& text) {
  // Skips the line ends at the back, then cuts after the newline before them. For "a\nb\n" end is
  // 2 and the newline found is at 1, so one character from 2 is returned: "b". Text of nothing but
  // line ends gives an empty string.
  size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return {};
  size_t begin = text.rfind('\n', end);
  return text.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

// Owns the folder and deletes it with everything in it on destruction. Copying is ruled out
// because two owners would remove the same folder.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "realtime_bench.XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, hence the writable string. On failure _path
    // stays empty, which RunOnce tests before using it.
    if (mkdtemp(tmpl.data())) _path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!_path.empty()) fs::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return _path; }

 private:
  fs::path _path;
};

// One process: the level played by the autopilot, or (startup) the level
// loaded, stepped once with nobody playing and closed.
Outcome RunOnce(const Options& opt, const std::string& game, int level, bool startup) {
  Outcome o;
  // A new folder for each process, so nothing saved by one run reaches the next. It has to live
  // until the function returns, since the output files read below are inside it.
  TempDir dir;
  if (dir.Path().empty()) {
    o.error = "cannot make a temporary folder";
    return o;
  }
  const fs::path data = dir.Path() / "data";
  std::vector<std::string> argv = {game, "--headless", "--level", std::to_string(level), "--seed",
                                   std::to_string(opt.seed), "--data-dir", data.string(), "--reset-progress",
                                   "--content-dir", opt.contentDir};
  if (startup) {
    argv.insert(argv.end(), {"--max-seconds", "0.016"});
  } else {
    argv.push_back("--bot");
  }
  int status = 0;
  if (!RunPinned(argv, opt.cpu, dir.Path() / "out", dir.Path() / "err", o.sample, status, o.error)) return o;
  const std::string out = ReadText(dir.Path() / "out");
  auto fail = [&](const std::string& why) {
    std::string err = LastLine(ReadText(dir.Path() / "err"));
    o.error = why + (err.empty() ? "" : " (stderr: " + err + ")");
    return o;
  };
  // The exit code is only meaningful for a process that exited by itself, so the signal case has
  // to come first.
  if (!WIFEXITED(status)) return fail("killed by signal " + std::to_string(WTERMSIG(status)));
  if (WEXITSTATUS(status) != 0) return fail("exit code " + std::to_string(WEXITSTATUS(status)));
  // With exceptions off, text that is not JSON comes back as a discarded value, which is no
  // object, so empty output and a stray last line end in the same error.
  const nlohmann::json summary = nlohmann::json::parse(LastLine(out), nullptr, false);
  if (!summary.is_object() || !summary.contains("seconds") || !summary.contains("frames") ||
      !summary.contains("result"))
    return fail("no summary line on stdout");
  o.sample.gameSeconds = summary["seconds"].get<double>();
  o.sample.frames = summary["frames"].get<uint64_t>();
  o.sample.result = summary["result"].get<std::string>();
  if (!startup && o.sample.result != "win" && o.sample.result != "lose")
    return fail("the run ended in '" + o.sample.result + "'");
  o.ok = true;
  return o;
}

struct Cell {  // one level of one game, over the repetitions
  std::vector<Sample> runs, startups;
};

std::vector<double> Pick(const std::vector<Sample>& v, double (*f)(const Sample&)) {
  std::vector<double> out;
  for (const Sample& s : v) out.push_back(f(s));
  return out;
}

bool ParseArgs(int argc, char** argv, Options& opt, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    long long n = 0;
    std::optional<std::string> v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--json") {
      opt.json = true;
    } else if (a != "--game" && a != "--content-dir" && a != "--levels" && a != "--reps" && a != "--cpu" &&
               a != "--seed" && a != "--min-rtf") {
      // An option that takes a value has to be named in the condition above as well as in a branch
      // below, or it ends here.
      error = "unknown option '" + a + "'";
      return false;
    } else if (!(v = value())) {
      error = a + " needs a value";
      return false;
    } else if (a == "--game") {
      opt.games.push_back(*v);
    } else if (a == "--content-dir") {
      opt.contentDir = *v;
    } else if (a == "--levels") {
      if (!ParseLevels(*v, opt.levels)) {
        error = "--levels expects build indices like 1,3-5, got '" + *v + "'";
        return false;
      }
    } else if (a == "--reps") {
      if (!ParseInt(*v, 1, 1000, n)) {
        error = "--reps expects a whole number from 1 to 1000, got '" + *v + "'";
        return false;
      }
      opt.reps = static_cast<int>(n);
    } else if (a == "--cpu") {
      if (!ParseInt(*v, 0, CPU_SETSIZE - 1, n)) {
        error = "--cpu expects a core number, got '" + *v + "'";
        return false;
      }
      opt.cpu = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!ParseInt(*v, 0, 4294967295LL, n)) {
        error = "--seed expects a whole number from 0 to 4294967295, got '" + *v + "'";
        return false;
      }
      opt.seed = static_cast<unsigned>(n);
    } else if (a == "--min-rtf") {
      char* end = nullptr;
      // strtod stops at the first character it cannot use, so "60x" leaves end short of the
      // string's end. The negated comparison also refuses NaN, for which >= 0 is false.
      opt.minRtf = std::strtod(v->c_str(), &end);
      if (end != v->c_str() + v->size() || !(opt.minRtf >= 0)) {
        error = "--min-rtf expects a number >= 0, got '" + *v + "'";
        return false;
      }
    }
  }
  if (opt.games.empty()) opt.games.push_back(SKYBRAWL_GAME_PATH);
  for (std::string& g : opt.games) {
    // Tested here so that a mistyped path is reported before anything is measured. A bare name is
    // taken from the current folder, not from PATH.
    std::error_code ec;
    fs::path p = fs::absolute(g, ec);
    if (ec || access(p.c_str(), X_OK) != 0) {
      error = "--game " + g + ": not an executable file";
      return false;
    }
    g = p.string();
  }
  if (opt.cpu < 0) opt.cpu = LastAllowedCpu();
  return true;
}

// Every scene after the menu (build index 0) is a level.
bool LevelsOfBuildList(const std::string& contentDir, std::vector<int>& levels, std::string& error) {
  const fs::path path = fs::path(contentDir) / "build.json";
  const nlohmann::json build = nlohmann::json::parse(ReadText(path), nullptr, false);
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) {
    error = path.string() + ": no \"scenes\" list";
    return false;
  }
  for (int i = 1; i < static_cast<int>(build["scenes"].size()); ++i) levels.push_back(i);
  if (levels.empty()) error = path.string() + ": lists no level after the menu";
  return !levels.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseArgs(argc, argv, opt, error)) {
    std::fprintf(stderr, "realtime_bench: %s\nTry 'realtime_bench --help'.\n", error.c_str());
    return 2;
  }
  if (opt.levels.empty() && !LevelsOfBuildList(opt.contentDir, opt.levels, error)) {
    std::fprintf(stderr, "realtime_bench: %s\n", error.c_str());
    return 2;
  }

  const size_t games = opt.games.size();
  std::vector<std::vector<Cell>> cells(games, std::vector<Cell>(opt.levels.size()));
  bool failed = false;
  // One unmeasured pass first, so that every repetition finds the binary,
  // the libraries and the content in the page cache.
  for (int rep = -1; rep < opt.reps; ++rep) {
    for (size_t l = 0; l < opt.levels.size(); ++l) {
      for (size_t g = 0; g < games; ++g) {
        for (bool startup : {false, true}) {
          // Pass -1 plays only the first level, once for each game. With 2 games, 3 levels and 5
          // repetitions that is 2 processes, followed by 5 * 3 * 2 * 2 = 60 measured ones.
          if (rep < 0 && (startup || l > 0)) continue;
          Outcome o = RunOnce(opt, opt.games[g], opt.levels[l], startup);
          if (!o.ok) {
            std::fprintf(stderr, "realtime_bench: %s, level %d%s: %s\n", opt.games[g].c_str(), opt.levels[l],
                         startup ? " (start-up run)" : "", o.error.c_str());
            // One bad run does not stop the rest: its sample is left out, and the exit code
            // becomes 1 at the end. A failed warm-up counts too.
            failed = true;
            continue;
          }
          if (rep < 0) continue;
          (startup ? cells[g][l].startups : cells[g][l].runs).push_back(o.sample);
        }
      }
    }
  }

  if (!opt.json) {
    std::printf("one core (cpu %d), %d repetitions, seed %u; medians; spread = (max - min) / median of the CPU time\n",
                opt.cpu, opt.reps, opt.seed);
    for (size_t g = 0; g < games; ++g) std::printf("game %zu: %s\n", g + 1, opt.games[g].c_str());
    std::printf("%-5s %4s %7s %6s %7s %7s %7s %6s %6s %7s %7s %7s %6s\n", "level", "game", "game s", "frames",
                "cpu s", "user s", "sys s", "wall s", "rtf", "rtf/wl", "start s", "us/frm", "spread");
  }
  bool belowTarget = false;
  double widestSpread = 0;
  for (size_t l = 0; l < opt.levels.size(); ++l) {
    for (size_t g = 0; g < games; ++g) {
      const Cell& c = cells[g][l];
      if (c.runs.empty() || c.startups.empty()) continue;
      // Each column is a median of its own, so user and sys need not add up to the CPU figure,
      // which is the median of the sums.
      const double gameS = Median(Pick(c.runs, [](const Sample& s) { return s.gameSeconds; }));
      const double frames = Median(Pick(c.runs, [](const Sample& s) { return static_cast<double>(s.frames); }));
      const std::vector<double> cpus = Pick(c.runs, [](const Sample& s) { return s.Cpu(); });
      const double cpu = Median(cpus);
      const double user = Median(Pick(c.runs, [](const Sample& s) { return s.user; }));
      const double sys = Median(Pick(c.runs, [](const Sample& s) { return s.sys; }));
      const double wall = Median(Pick(c.runs, [](const Sample& s) { return s.wall; }));
      // Subtracted below for the cost per frame: 1.5 s of CPU, 0.3 s of start-up and 5401 frames
      // give 1.2 / 5400, about 222 us. A difference below 0 is raised to 0.
      const double startCpu = Median(Pick(c.startups, [](const Sample& s) { return s.Cpu(); }));
      const double startWall = Median(Pick(c.startups, [](const Sample& s) { return s.wall; }));
      const double rss = Median(Pick(c.runs, [](const Sample& s) { return static_cast<double>(s.maxRssKb); }));
      // The start-up run steps once; the rest of a run's cost is its frames.
      const double perFrameUs = frames > 1 ? std::max(0.0, cpu - startCpu) / (frames - 1) * 1e6 : 0;
      // 90 game seconds for 1.5 s of CPU give a factor of 60. A time of 0 gives 0 instead of a
      // division by zero.
      const double rtf = cpu > 0 ? gameS / cpu : 0;
      const double rtfWall = wall > 0 ? gameS / wall : 0;
      // The autopilot is deterministic for a seed: different game times mean different runs.
      const auto [lo, hi] = std::minmax_element(c.runs.begin(), c.runs.end(), [](const Sample& a, const Sample& b) {
        return a.gameSeconds < b.gameSeconds;
      });
      // The comparison is exact, so the smallest difference is enough. The row is still printed,
      // but the exit code becomes 1.
      if (lo->gameSeconds != hi->gameSeconds) {
        std::fprintf(stderr, "realtime_bench: level %d played differently between repetitions (%.2f to %.2f s)\n",
                     opt.levels[l], lo->gameSeconds, hi->gameSeconds);
        failed = true;
      }
      if (opt.minRtf > 0 && rtf < opt.minRtf) belowTarget = true;
      widestSpread = std::max(widestSpread, Spread(cpus));
      if (opt.json) {
        // An ordered_json keeps the keys in the order written here. frames is a median and so a
        // floating-point number; an even number of runs can give a half.
        nlohmann::ordered_json j = {{"level", opt.levels[l]},     {"game", opt.games[g]},
                                    {"result", c.runs[0].result}, {"game_seconds", gameS},
                                    {"frames", frames},           {"cpu_seconds", cpu},
                                    {"user_seconds", user},       {"sys_seconds", sys},
                                    {"wall_seconds", wall},       {"rtf_cpu", rtf},
                                    {"rtf_wall", rtfWall},        {"startup_cpu_seconds", startCpu},
                                    {"startup_wall_seconds", startWall}, {"us_per_frame", perFrameUs},
                                    {"max_rss_kb", rss},          {"cpu_spread", Spread(cpus)},
                                    {"reps", c.runs.size()}};
        std::printf("%s\n", j.dump().c_str());
      } else {
        std::printf("%-5d %4zu %7.2f %6.0f %7.3f %7.3f %7.3f %6.3f %6.0f %7.0f %7.3f %7.1f %5.1f%%\n", opt.levels[l],
                    g + 1, gameS, frames, cpu, user, sys, wall, rtf, rtfWall, startCpu, perFrameUs,
                    Spread(cpus) * 100);
      }
    }
  }
  // Pushes the table out before the notes on stderr, so they follow it when both go to one
  // terminal or file.
  std::fflush(stdout);
  // The same run on the same core costs the same to within a few percent on
  // a quiet machine; more than that is other work sharing the caches.
  if (widestSpread > 0.1)
    std::fprintf(stderr,
                 "realtime_bench: repetitions differ by up to %.0f%% of their CPU time: the machine is busy; "
                 "compare builds within one run, or use more --reps or a quieter machine\n",
                 widestSpread * 100);
  // A failed run outranks a missed target. Code 2 also stands for bad arguments or an unusable
  // build list.
  if (failed) return 1;
  if (belowTarget) {
    std::fprintf(stderr, "realtime_bench: a level plays below %.0fx real time\n", opt.minRtf);
    return 2;
  }
  return 0;
}
