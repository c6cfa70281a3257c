#include "replay_harness.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_tap.h"
#include "engine/ui/screen.h"

namespace fuzz {

namespace {

// Enough steps to meet every event of a small file, few enough to keep the
// fuzzer fast on a file that claims a week of empty steps.
constexpr uint64_t kMaxPlayedSteps = 600;

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "replay harness: %s\n", what);
  std::abort();
}

}  // namespace

std::string RunReplayInput(std::string_view bytes) {
  sb::Replay replay;
  std::string error;
  if (!sb::DecodeReplay(bytes, replay, error)) {
    if (error.empty()) Finding("a refusal without a message");
    return error;
  }
  // Written out and read again, an accepted replay is the same replay
  // (compared as bytes: a NaN position is the same NaN, not an equal one).
  const std::string once = sb::ReplayWriter::Encode(replay);
  sb::Replay again;
  if (!sb::DecodeReplay(once, again, error)) Finding("a replay that was read cannot be read back");
  if (sb::ReplayWriter::Encode(again) != once || again.steps != replay.steps || again.events.size() != replay.events.size())
    Finding("a replay read back differs");
  {
    sb::World world;
    sb::ReplayPlayer player(world, replay);
    for (uint64_t s = 0; s < kMaxPlayedSteps && !player.Finished(); ++s) world.Step(1.0f / 60);
  }
  sb::Screen::Reset();
  if (!replay.damage.empty()) return replay.damage;
  return replay.complete ? "" : "no end mark";
}

}  // namespace fuzz
