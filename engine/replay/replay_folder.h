#pragma once
// The replays a player's data folder keeps: <data folder>/replays/, one file
// a session (named by its start, UTC, so names sort by age), holding every
// run of that session. After each run the oldest files go, as long as the
// newer ones still hold the last kKeptRuns runs.

#include <string>

namespace sb {

class ReplayFolder {
 public:
  static constexpr int kKeptRuns = 10;
  static constexpr const char* kExtension = ".sbreplay";

  // dataDir/replays, made if missing; empty (with error) when it cannot be.
  static std::string Make(const std::string& dataDir, std::string& error);
  // A new file name in folder for a session starting now.
  static std::string NewFile(const std::string& folder);
  // Drops the oldest replays of folder beyond those that hold the newest
  // kKeptRuns runs; keep (the file being written) always stays. A file that
  // cannot be read counts as one run.
  static void Prune(const std::string& folder, const std::string& keep);
};

}  // namespace sb
