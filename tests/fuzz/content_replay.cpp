// Replays the kept fuzz inputs (tests/fuzz/regressions): each once crashed the
// game or slipped past the content check; now each must be refused with a
// message naming its file, or pass and then load and play.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content_harness.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: content_replay CONTENT_DIR REGRESSIONS_DIR\n");
    return 2;
  }
  std::string error;
  if (!fuzz::Setup(argv[1], error)) {
    std::fprintf(stderr, "content replay: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::filesystem::path> inputs;
  for (auto& e : std::filesystem::directory_iterator(argv[2]))
    if (e.is_regular_file()) inputs.push_back(e.path());
  std::sort(inputs.begin(), inputs.end());
  int refused = 0, failures = 0;
  const bool verbose = std::getenv("SKYBRAWL_REPLAY_VERBOSE") != nullptr;
  for (const auto& p : inputs) {
    std::ifstream f(p, std::ios::binary);
    std::string input((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string verdict = fuzz::RunInput(input);
    if (verbose) std::printf("%s: %s\n", p.filename().c_str(), verdict.empty() ? "(passed, played)" : verdict.c_str());
    if (verdict.empty()) continue;
    ++refused;
    // A refusal names the file it is about, as every content error does.
    const std::string path = input.substr(0, input.find('\n'));
    if (verdict.find(path) == std::string::npos && verdict.find("fuzz.json") == std::string::npos &&
        verdict.find("build.json") == std::string::npos) {
      std::fprintf(stderr, "%s: the message does not name the file: %s\n", p.filename().c_str(), verdict.c_str());
      ++failures;
    }
  }
  fuzz::Teardown();
  std::printf("content replay: %zu inputs, %d refused, %d loaded and played\n", inputs.size(), refused,
              static_cast<int>(inputs.size()) - refused);
  if (inputs.empty()) {
    std::fprintf(stderr, "content replay: no inputs in %s\n", argv[2]);
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
