// Reads the kept replay inputs (tests/fuzz/replay_regressions): each was
// damaged on purpose or kept by the replay fuzzer; each must be refused
// with a message or read (up to its damage) and played, never crash.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replay_harness.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_regressions REGRESSIONS_DIR\n");
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (auto& e : std::filesystem::directory_iterator(argv[1]))
    if (e.is_regular_file()) inputs.push_back(e.path());
  std::sort(inputs.begin(), inputs.end());
  int whole = 0;
  for (const auto& p : inputs) {
    std::ifstream f(p, std::ios::binary);
    std::string input((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::string verdict = fuzz::RunReplayInput(input);
    std::printf("%s: %s\n", p.filename().c_str(), verdict.empty() ? "read whole and played" : verdict.c_str());
    if (verdict.empty()) ++whole;
  }
  std::printf("replay regressions: %zu inputs, %d read whole\n", inputs.size(), whole);
  if (inputs.empty() || whole == 0) {
    std::fprintf(stderr, "replay regressions: no whole replay among the inputs in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
