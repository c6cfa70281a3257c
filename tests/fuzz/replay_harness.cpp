#include "replay_harness.h"

#include <cstdio>
#include <algorithm>
#include <cstdint>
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

std::string RepairChecksums(std::string_view bytes) {
  const size_t magic = sb::Replay::kMagic.size();
  if (bytes.size() <= magic) return std::string(bytes);
  size_t at = magic;
  while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0x80)) ++at;  // the version
  std::string out(bytes.substr(0, std::min(bytes.size(), at + 1)));
  at = out.size();
  while (at < bytes.size()) {
    const char kind = bytes[at];
    uint64_t length = 0;
    size_t p = at + 1;
    for (int shift = 0; p < bytes.size() && shift < 35; shift += 7) {
      const auto b = static_cast<unsigned char>(bytes[p++]);
      length |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (p + length + 4 > bytes.size()) {
      out.append(bytes.substr(at));
      break;
    }
    out += sb::ReplayWriter::Chunk(kind, bytes.substr(p, length));
    at = p + length + 4;
  }
  return out;
}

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
