/*
 * Makes the replays directory, names new recordings in it and deletes old ones past a limit. Names
 * begin with a UTC stamp, year first, so sorting them as text sorts them by time, which pruning
 * relies on. No state is shared; callers pass the folder in.
 */
#include "engine/replay/replay_folder.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/replay/replay_file.h"
#include "engine/services/log.h"

namespace sb {

namespace fs = std::filesystem;

std::string ReplayFolder::Make(const std::string& dataDir, std::string& error) {
  const fs::path folder = fs::path(dataDir) / "replays";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    error = folder.string() + ": cannot be made (" + (ec ? ec.message() : "not a folder") + ")";
    return {};
  }
  return folder.string();
}

std::string ReplayFolder::NewFile(const std::string& folder) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  // The process id parts two sessions started within the same second.
  const std::string base = (fs::path(folder) / stamp).string() + "-" + std::to_string(getpid());
  std::string name = base + kExtension;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n) + kExtension;
  return name;
}

void ReplayFolder::Prune(const std::string& folder, const std::string& keep) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == kExtension) files.push_back(it->path());
  std::sort(files.begin(), files.end(), std::greater<>());
  int runs = 0;
  for (const fs::path& f : files) {
    // Compares the files themselves, so another spelling of the path still protects the kept one.
    const bool isKept = fs::equivalent(f, keep, ec);
    // The limit counts runs, not files: were it 10, files with 6, 6 and 1 runs would keep the
    // first two (0 and 6 are below 10) and lose the third at 12.
    if (runs >= kKeptRuns && !isKept) {
      fs::remove(f, ec);
      if (ec) Log::Error("replays: cannot remove " + f.string() + ": " + ec.message());
      continue;
    }
    Replay r;
    std::string error;
    runs += ReadReplayFile(f.string(), r, error) ? std::max<int>(1, static_cast<int>(r.runEnds.size())) : 1;
  }
}

}  // namespace sb
