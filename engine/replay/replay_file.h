#pragma once
// ReplayFile: a session of the game kept as its inputs, small enough to mail
// with a bug report, from which the session plays again exactly.
//
// The game steps at a fixed 1/60 s and applies what was fed to Input one
// press or release a step, so a session is fixed by what it starts from
// (the seed, the saved values it reads, the flags that shape it) and by
// what was fed before each step: pointer presses, moves and releases, keys,
// the screen's size and safe area when they change, and the app going to
// the background and back. That is all a replay holds.
//
// Layout (integers are LEB128 varints, signed ones zigzagged first, floats
// their IEEE bits little-endian):
//
//   "SBREPLAY"  version
//   chunk*      each: kind byte, payload length, payload, CRC-32 of kind and payload
//     'H'  the header (first, once): build, content digest, seed, flags, saved values
//     'S'  steps: the first step's index, then tokens until the payload ends:
//            0 n        n steps with nothing fed
//            16+k ...   one step with one event of kind k
//            1 n ...    one step with n events, each its kind byte and data
//          pointer positions are deltas from the last one, in 1/256 pixel,
//          or raw floats when a position is not on that grid (kind | 0x80)
//     'R'  a run ended: the step after which its summary line was printed
//     'E'  the end: the session's step count; a file without it was cut
//          short (the game was killed) and plays up to where it stops
//
// Chunks are appended as the session goes, so a file on disk is whole up to
// its last chunk at any time. Compatibility: a reader takes every version up
// to its own and refuses a newer one; a new field goes into a new version
// with a default for the older files.
//
// Decode never trusts the bytes: every length, count and index is bounded,
// a chunk whose CRC does not match ends the readable part, and whatever was
// read before the damage is kept with a note saying where it stopped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/services/prefs.h"
#include "engine/ui/rect_transform.h"

namespace sb {

// One thing fed to the game before a step.
struct ReplayEvent {
  enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Screen, AppPause, AppResume, Count };
  Kind kind = Kind::PointerMove;
  Vec2 position{0};  // pointer events: game pixels, origin bottom-left
  Key key = Key::Count;
  // Screen: the game's size in pixels, its safe area (none: the whole
  // screen) and the pixels per inch.
  int width = 0, height = 0;
  bool hasSafeArea = false;
  Rect safeArea{};
  float dpi = 96;

  bool operator==(const ReplayEvent&) const = default;
};

// A saved value as the store held it when the session started.
using ReplayPref = PrefsEntry;

// What a session started from, besides its inputs.
struct ReplayHeader {
  std::string build;          // the game build that recorded it
  std::string contentDigest;  // ContentDigest() of the content it played
  uint32_t seed = 0;
  int level = 0;              // build index the session started in
  std::string ability;        // the ability picked at the start (for the reader; the saved values hold it)
  enum class Player : uint8_t { Person, Bot, StandStill };
  Player player = Player::Person;
  bool windowed = false;      // a window keeps no time limit and no run count
  int renderFps = 0;
  double maxSeconds = 0;      // 0: the default limit
  int runs = 1;
  int windowWidth = 540, windowHeight = 960;  // the window's size in points, for a replay in a window
  ReplayEvent screen{ReplayEvent::Kind::Screen, {}, Key::Count, 540, 960};  // the Screen as the first scene was built
  std::vector<ReplayPref> prefs;

  bool operator==(const ReplayHeader&) const = default;
};

struct Replay {
  static constexpr uint32_t kFormatVersion = 1;
  static constexpr std::string_view kMagic = "SBREPLAY";

  uint32_t version = kFormatVersion;
  ReplayHeader header;
  // Every event with the index of the step it was fed before, in order.
  struct Fed {
    uint64_t step;
    ReplayEvent event;
    bool operator==(const Fed&) const = default;
  };
  std::vector<Fed> events;
  std::vector<uint64_t> runEnds;  // steps after which a run's summary was printed
  uint64_t steps = 0;             // steps the recording covers
  // The end chunk was read. Without it and without damage the file stops
  // at a chunk's end: its session had not closed it (it was still going,
  // or was killed).
  bool complete = false;
  std::string damage;             // empty, or where and why the readable part stops
};

// Limits a reader holds any file to.
inline constexpr size_t kReplayMaxFileBytes = 256u << 20;
inline constexpr uint64_t kReplayMaxSteps = 60ull * 60 * 60 * 24 * 7;  // a week of play
inline constexpr size_t kReplayMaxEventsPerStep = 4096;
inline constexpr size_t kReplayMaxPrefs = 100000;
inline constexpr size_t kReplayMaxString = 1u << 20;

// The file's bytes, appended in pieces by ReplayWriter or all at once.
class ReplayWriter {
 public:
  // The magic, the version and the header chunk.
  static std::string Begin(const ReplayHeader& header);
  // The steps firstStep .. firstStep + count - 1 and the events fed before
  // them (each event's step within that range, in order).
  static std::string Steps(uint64_t firstStep, uint64_t count, const std::vector<Replay::Fed>& events);
  static std::string RunEnd(uint64_t step);
  static std::string End(uint64_t steps);
  // A whole file.
  static std::string Encode(const Replay& replay);
  // One chunk around any payload, its checksum right (tests and tools).
  static std::string Chunk(char kind, std::string_view payload);
};

// Reads a replay file's bytes. False with error set when nothing can be
// played: not a replay, a newer format, a header that is cut or damaged.
// Damage after the header is not an error: out.damage says where the
// readable part stops and out holds everything before it.
bool DecodeReplay(std::string_view bytes, Replay& out, std::string& error);

// Reads and decodes a file; error names the file.
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error);

// A digest of every file under the content folder (names and bytes), as 16
// hex digits; empty when the folder cannot be listed.
std::string ContentDigest(const std::string& contentRoot);
// The same digest, read from cacheFile while no file of the folder changed
// its size or time since it was written there (reading the whole folder at
// every start costs more than a short headless run's simulation of a frame
// per step); made afresh and written back otherwise.
std::string ContentDigestCached(const std::string& contentRoot, const std::string& cacheFile);

}  // namespace sb
