/*
 * Turns the command line into an Options value and builds the help text. ParseOptions walks the
 * arguments once from left to right, converting each value through small strict parsers, and stops
 * at the first problem with a message in error. Rules that involve two flags wait until the loop
 * has ended, so the order in which flags were typed does not matter to them. Nothing here reads
 * content, which leaves checks such as whether a level exists to the caller.
 */
#include "app/options.h"

#include "game/economy/daily_reward_so.h"

#include <charconv>
#include <cmath>

namespace app {

// Builds the help around the given ability names, joined as "A, B". With an empty list, as when
// the content could not be read, the text points to the data file instead, so help can still be
// shown.
std::string UsageText(const std::vector<std::string>& abilityNames) {
  std::string names;
  for (const std::string& n : abilityNames) names += (names.empty() ? "" : ", ") + n;
  if (names.empty()) names = "the names in the content's data/abbilities.json";
  std::string text = R"(Usage: skybrawl [options]

Plays Skybrawl in a window, or without one with --headless.

  --headless           run without a window (also when no display is found)
  --level N            start in the scene with build index N (0 is the main menu)
  --ability NAME       pick this ability for the run, in any letter case:
                       %ABILITIES%
  --seed S             seed the random generator (a whole number >= 0)
  --date YYYY-MM-DD    the day the daily reward counts as today, instead of the clock's
  --data-dir DIR       keep saved data in DIR instead of $XDG_DATA_HOME/skybrawl
  --reset-progress     forget all saved data before starting
  --bot                let the autopilot play through the same input as a person
  --max-seconds T      stop a run after T seconds of game time (headless default: 120)
  --runs N             with --bot: play N runs in a row, continuing from each result screen
  --stand-still        a player who taps once to start the run, then never touches again
  --render-fps N       headless: feed input N times a second, as a display at N frames a
                       second would, while the simulation keeps its 60 steps a second
  --screenshot FILE    write a PNG of the window after --frames N frames, then exit
  --frames N           frames to run before the screenshot
  --window WxH         window size in pixels, like a phone's 1080x2400 (default 540x960);
                       the game keeps to a 9:16 portrait column of a landscape window
  --safe-area L,T,R,B  insets in pixels cut off the left, top, right and bottom edges
                       (a notch, rounded corners); the screens keep inside the rest
  --gles               draw with OpenGL ES 3.0 instead of OpenGL 3.3 core
  --no-msaa            draw without 4x multisampling (stair-stepped edges, cheaper for a
                       slow device); by default the window asks for it and does without
                       when the driver refuses
  --content-dir DIR    read content files from DIR
  --check-content      check every content file and exit (non-zero on the first problem)
  --bake-nav DIR       bake every navigation surface the session uses afresh and write
                       the meshes into DIR, to be kept as content/nav (scripts/bake-nav)
  --record FILE        also write this session's replay to FILE (the last 10 runs are
                       kept as replays in the data folder's replays/ anyway)
  --replay FILE        play a replay again, exactly, headless or in a window (Space
                       or P pauses it there); prints the same summary lines
  --replay-run N       with --replay: skip to the start of the file's run N
  --help               show this text

A headless run prints one JSON line: level, ability, result, seconds, kills,
money, frames; it exits 0 when the run ended in a win or a loss.
)";
  const std::string marker = "%ABILITIES%";
  // The marker has to stay in the text above: find would otherwise return npos, and replace throws
  // on a position past the end. Only the first occurrence is filled in.
  text.replace(text.find(marker), marker.size(), names);
  return text;
}

// Accepts s only when the whole of it is a decimal number within lo and hi, both included.
// from_chars stops at the first character that does not fit, so "12x" fails the r.ptr == e test,
// and an empty or overflowing string fails on r.ec. Leading spaces and a plus sign are refused
// too. out may already hold the number when the range test fails, so use it only after true.
static bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}

// stod throws on text that is no number or is too large, and the catch turns that into false. It
// also reads a mere prefix, so "10s" gives used = 2 against a size of 3 and is refused. The
// isfinite test is needed because stod accepts "inf" and "nan".
static bool ParseDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// A replay plays what its file holds: the flags that would shape a new
// session (where it starts, who plays, what it saves) have no place beside it.
static bool CheckReplayFlags(const std::vector<std::string>& args, const Options& o, std::string& error) {
  // Zero means the flag was not given: the parser takes run numbers from 1 up.
  if (o.replayRun > 0 && o.replay.empty()) {
    error = "--replay-run goes with --replay FILE";
    return false;
  }
  if (o.replay.empty()) return true;
  // Looks at the raw arguments rather than the parsed fields, so a flag is caught even when its
  // value equals a default. A new flag that shapes a session has to be added to this list by hand.
  for (const char* flag : {"--record", "--level", "--ability", "--seed", "--data-dir", "--reset-progress", "--bot",
                           "--stand-still", "--runs", "--max-seconds", "--render-fps", "--bake-nav", "--check-content"}) {
    for (const std::string& a : args)
      if (a == flag) {
        error = std::string("--replay plays what its file holds; ") + flag + " cannot go with it";
        return false;
      }
  }
  return true;
}

// On false, error holds the message and o may be partly filled, so the caller should drop it. A
// flag given twice keeps its last value.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the current flag and moves i onto it, so the loop does not read
    // the value as a flag. A following "--" word counts as a missing value: "--ability --bot" is
    // an error, not an ability called "--bot". A single dash passes, so "--level -1" reaches the
    // range check.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      // An empty value is a slip (an unset shell variable), never "the default".
      if (args[i + 1].empty()) {
        error = a + " needs a value, got an empty one";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    // A true return means the flag was a screen flag, good or bad; only text in error tells a
    // failure. error must therefore be empty when ParseOptions is called, or a valid screen flag
    // would be refused.
    if (ParseScreenFlag(args, i, o.screen, error)) {
      if (!error.empty()) return false;
    } else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--bot") o.bot = true;
    else if (a == "--check-content") o.checkContent = true;
    else if (a == "--reset-progress") o.resetProgress = true;
    else if (a == "--stand-still") o.standStill = true;
    else if (a == "--render-fps") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 60, n)) {
        error = "--render-fps expects a whole number of frames a second from 1 to 60, got '" + v + "'";
        return false;
      }
      o.renderFps = static_cast<int>(n);
    }
    else if (a == "--level") {
      if (!value(v)) return false;
      // Only a rough bound: the number of scenes is known once the content is loaded, and main
      // checks against it then.
      if (!ParseInt(v, 0, 1000, n)) {
        error = "--level expects a build index (a whole number >= 0), got '" + v + "'";
        return false;
      }
      o.level = static_cast<int>(n);
    } else if (a == "--ability") {
      if (!value(o.ability)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The limit is the largest 32-bit unsigned value, so the cast below keeps the number intact.
      if (!ParseInt(v, 0, 4294967295LL, n)) {
        error = "--seed expects a whole number from 0 to 4294967295, got '" + v + "'";
        return false;
      }
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--date") {
      if (!value(v)) return false;
      o.date = game::DailyRewardSO::ParseDate(v);
      if (!o.date) {
        error = "--date expects a day as YYYY-MM-DD (1970 or later), got '" + v + "'";
        return false;
      }
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--content-dir") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--bake-nav") {
      if (!value(o.bakeNavDir)) return false;
    } else if (a == "--max-seconds") {
      if (!value(v)) return false;
      // ParseDouble lets zero and negative numbers through, hence the second test.
      if (!ParseDouble(v, o.maxSeconds) || o.maxSeconds <= 0) {
        error = "--max-seconds expects a positive number of seconds, got '" + v + "'";
        return false;
      }
    } else if (a == "--runs") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 1000, n)) {
        error = "--runs expects a whole number from 1 to 1000, got '" + v + "'";
        return false;
      }
      o.runs = static_cast<int>(n);
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--replay") {
      if (!value(o.replay)) return false;
    } else if (a == "--replay-run") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 1000000, n)) {
        error = "--replay-run expects a run number from 1 up, got '" + v + "'";
        return false;
      }
      o.replayRun = static_cast<int>(n);
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 10000000, n)) {
        error = "--frames expects a whole number >= 1, got '" + v + "'";
        return false;
      }
      o.frames = static_cast<int>(n);
    } else {
      // Flags are compared whole, so stray words and the "--level=3" form end up here as well.
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Done after the loop because --frames may follow --screenshot. Zero frames means none were
  // asked for, since the flag takes 1 or more.
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
  // "--runs 1" passes without --bot, as it asks for no further run.
  if (o.runs > 1 && !o.bot) {
    error = "--runs goes with --bot";
    return false;
  }
  if (o.standStill && o.bot) {
    error = "--stand-still and --bot are two different players: choose one";
    return false;
  }
  if (!CheckScreenFlags(o.screen, error)) return false;
  if (!CheckReplayFlags(args, o, error)) return false;
  if (o.frames > 0 && o.screenshot.empty()) {
    error = "--frames goes with --screenshot FILE";
    return false;
  }
  return true;
}

}  // namespace app
