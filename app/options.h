#pragma once
// Command-line options of the skybrawl executable.

#include <optional>
#include <string>
#include <vector>

#include "app/screen_flags.h"

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool bot = false;
  bool checkContent = false;
  bool resetProgress = false;
  int level = -1;              // build index to start in; -1: the main menu (0)
  std::string ability;         // ability name to pick for the run
  std::optional<unsigned> seed;
  std::optional<int> date;     // --date: the day (since 1970-01-01) the daily reward counts
  std::string dataDir;
  std::string contentDir;
  std::string bakeNavDir;      // write every navigation bake of the session into this folder
  double maxSeconds = 0;       // 0: no limit (headless defaults to 120)
  std::string screenshot;
  int frames = 0;
  int runs = 1;                // runs in a row; the bot continues through the result screen
  bool standStill = false;     // headless player who taps once to start, then stands still
  int renderFps = 0;           // headless: feed input at this display rate (0: every step)
  ScreenFlags screen;          // --window, --safe-area, --gles
  std::string record;          // write the session's replay to this file
  std::string replay;          // play this replay file instead of a new session
  int replayRun = 0;           // with --replay: show from the start of this run (1 = the first); 0: all
};

// Parses argv; on a bad flag returns false and sets error to a message for the user.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// The help text; abilityNames are the names --ability takes (from the content).
std::string UsageText(const std::vector<std::string>& abilityNames);

}  // namespace app
