/*
 * Tests the replay file format, the recorder and player that tie a World to it, and the folder
 * that holds the files. The format tests encode a Replay and compare what is decoded, or hand the
 * decoder bytes that were cut, altered or put together by hand. The tap test records a session
 * with injected input, reads the file back and plays it into a fresh World, which must show the
 * same input and screen after each step. Screen and Prefs are static state, so the tests that use
 * them reset or close them themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_folder.h"
#include "engine/replay/replay_tap.h"
#include "engine/services/prefs.h"
#include "engine/ui/screen.h"

namespace sb {
namespace {

ReplayEvent Pointer(ReplayEvent::Kind kind, float x, float y) {
  ReplayEvent e;
  e.kind = kind;
  e.position = {x, y};
  return e;
}

ReplayEvent KeyEvent(ReplayEvent::Kind kind, Key k) {
  ReplayEvent e;
  e.kind = kind;
  e.key = k;
  return e;
}

// With a safe area, 1080 by 2400 gives a rectangle from y = 48.5 with height 2299.75, so fractions
// have to survive the file. Without one, safeArea keeps its default.
ReplayEvent ScreenEvent(int w, int h, bool safe) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::Screen;
  e.width = w, e.height = h;
  e.hasSafeArea = safe;
  if (safe) e.safeArea = {0, 48.5f, static_cast<float>(w), h - 100.25f};
  e.dpi = 192;
  return e;
}

ReplayEvent Plain(ReplayEvent::Kind kind) {
  ReplayEvent e;
  e.kind = kind;
  return e;
}

// The values sit where an encoding could slip: the seed is above the signed 32-bit maximum of
// 2147483647, the blob starts with a zero byte and so needs its length given, and the prefs are
// not in key order. Events are listed by rising step, and the last one, at 1000, leaves steps
// without events before the end at 1200.
Replay Sample() {
  Replay r;
  r.header.build = "abc123";
  r.header.contentDigest = "0123456789abcdef";
  r.header.seed = 4000000000u;
  r.header.level = 7;
  r.header.ability = "Wings";
  r.header.player = ReplayHeader::Player::Bot;
  r.header.renderFps = 20;
  r.header.maxSeconds = 90.5;
  r.header.runs = 3;
  r.header.screen = ScreenEvent(1080, 2400, true);
  r.header.prefs = {{"wallet", PrefsEntry::Kind::Integer, -5, 0, ""},
                    {"vibration_state", PrefsEntry::Kind::Text, 0, 0, "False"},
                    {"hand edited", PrefsEntry::Kind::Real, 0, 2.5, ""},
                    {"blob", PrefsEntry::Kind::Blob, 0, 0, std::string("\0\1\2", 3)},
                    {"nothing", PrefsEntry::Kind::Null, 0, 0, ""}};
  // Positions on the grid, off it (a tenth is not a multiple of 1/256),
  // negative zero and far away; two presses before one step; every kind.
  r.events = {{0, Pointer(ReplayEvent::Kind::PointerDown, 270, 260)},
              {0, Pointer(ReplayEvent::Kind::PointerMove, 271.5f, 250.25f)},
              {1, Pointer(ReplayEvent::Kind::PointerMove, 300.1f, -0.0f)},
              {5, Pointer(ReplayEvent::Kind::PointerUp, 300.1f, 1.0e7f)},
              {5, Pointer(ReplayEvent::Kind::PointerDown, 10, 10)},
              {5, Pointer(ReplayEvent::Kind::PointerUp, 10, 10)},
              {6, KeyEvent(ReplayEvent::Kind::KeyDown, Key::Right)},
              {6, KeyEvent(ReplayEvent::Kind::KeyUp, Key::Right)},
              {900, ScreenEvent(540, 960, false)},
              {900, Plain(ReplayEvent::Kind::AppPause)},
              {1000, Plain(ReplayEvent::Kind::AppResume)}};
  r.runEnds = {950, 1200};
  r.steps = 1200;
  r.complete = true;
  return r;
}

std::string Bytes(const Replay& r) { return ReplayWriter::Encode(r); }

TEST(ReplayFile, EverythingComesBackBitForBitAndStaysSmall) {
  const Replay r = Sample();
  Replay back;
  std::string error;
  ASSERT_TRUE(DecodeReplay(Bytes(r), back, error)) << error;
  EXPECT_EQ(back.header, r.header);
  ASSERT_EQ(back.events.size(), r.events.size());
  for (size_t i = 0; i < r.events.size(); ++i) {
    EXPECT_EQ(back.events[i].step, r.events[i].step) << i;
    EXPECT_EQ(back.events[i].event.kind, r.events[i].event.kind) << i;
    // Bit for bit: a float that came back merely close would play another game.
    EXPECT_EQ(std::memcmp(&back.events[i].event.position, &r.events[i].event.position, sizeof(Vec2)), 0) << i;
    // Plain float equality would let a lost minus sign pass, as -0.0f == 0.0f, which is why the
    // bytes of the position are compared above as well.
    EXPECT_EQ(back.events[i].event, r.events[i].event) << i;
  }
  EXPECT_EQ(back.runEnds, r.runEnds);
  EXPECT_EQ(back.steps, 1200u);
  EXPECT_TRUE(back.complete);
  EXPECT_TRUE(back.damage.empty());

  // A minute of dragging a finger (the devices give whole or half pixels),
  // one move a step, costs a few bytes a step.
  Replay drag;
  drag.steps = 3600;
  for (uint64_t s = 0; s < drag.steps; ++s)
    drag.events.push_back(
        {s, Pointer(ReplayEvent::Kind::PointerMove, std::round(540 + std::sin(s * 0.05f) * 160) * 0.5f, 300)});
  // The limit is 18000 bytes for 3600 steps. Two raw floats per move would already take 8 bytes a
  // step, so the writer has to pack the moves to stay below it.
  EXPECT_LT(ReplayWriter::Steps(0, drag.steps, drag.events).size(), 3600u * 5);
}

TEST(ReplayFile, PiecesAppendedAsTheSessionGoesReadAsOneFile) {
  const Replay r = Sample();
  std::vector<Replay::Fed> first, second, third;
  // The pieces cover steps 0 to 699, 700 to 999 and 1000 to 1199, and an event has to go into the
  // piece that covers its step: the resume at step 1000 belongs to the third, not the second.
  for (const auto& f : r.events) (f.step < 700 ? first : f.step < 1000 ? second : third).push_back(f);
  const std::string bytes = ReplayWriter::Begin(r.header) + ReplayWriter::Steps(0, 700, first) +
                            ReplayWriter::Steps(700, 300, second) + ReplayWriter::RunEnd(950) +
                            ReplayWriter::Steps(1000, 200, third) + ReplayWriter::RunEnd(1200) + ReplayWriter::End(1200);
  Replay back;
  std::string error;
  ASSERT_TRUE(DecodeReplay(bytes, back, error)) << error;
  EXPECT_EQ(back.events, r.events);
  EXPECT_EQ(back.runEnds, r.runEnds);
  EXPECT_EQ(back.steps, 1200u);
  EXPECT_TRUE(back.complete);
}

// What a bad file gives: refused (error) or played up to the damage (note).
TEST(ReplayFile, BadFilesAreRefusedOrReadUpToTheDamage) {
  const Replay r = Sample();
  const std::string good = Bytes(r);
  const std::string begin = ReplayWriter::Begin(r.header);
  const std::string steps = ReplayWriter::Steps(0, 1200, r.events);
  auto withByte = [](std::string s, size_t at, char c) {
    s[at] = c;
    return s;
  };
  // Encodes seven bits per byte, lowest first, with the high bit set while more follow: 300
  // becomes 0xAC 0x02. The cases below use it to spell out step data by hand.
  auto varint = [](uint64_t v) {
    std::string s;
    for (; v >= 0x80; v >>= 7) s.push_back(static_cast<char>(v | 0x80));
    s.push_back(static_cast<char>(v));
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;   // refused with this in the message; null: read
    const char* damage;  // read, with this in the note; null: no note
    uint64_t steps;      // steps read
  };
  // A bad header means refusal, while a fault further on keeps the chunks before it. A steps chunk
  // counts as a whole or not at all, hence 0 steps where it is cut or damaged and 1200 where the
  // fault comes after it. The hand-made chunks go through Chunk, so the complaint is about their
  // contents: a run of 2^62 empty steps or a million events must be turned down by its number
  // alone.
  const Case cases[] = {
      {"empty file", "", "not a replay file", nullptr, 0},
      {"another kind of file", "{\"type\": \"Scene\"}", "not a replay file", nullptr, 0},
      {"a newer format", std::string(Replay::kMagic) + varint(Replay::kFormatVersion + 1) + begin.substr(9),
       "newer game (replay format 2; this game reads up to 1)", nullptr, 0},
      {"version unreadable", std::string(Replay::kMagic) + "\xff", "format version", nullptr, 0},
      {"cut inside the header", begin.substr(0, begin.size() - 6), "header", nullptr, 0},
      {"header damaged", withByte(begin, 14, 'X') + steps, "header", nullptr, 0},
      {"header only", begin, nullptr, nullptr, 0},
      {"no end mark", begin + steps, nullptr, nullptr, 1200},
      {"cut inside the steps", (begin + steps).substr(0, begin.size() + steps.size() / 2), nullptr, "cut short", 0},
      {"steps damaged", withByte(good, begin.size() + 20, '\x7f'), nullptr, "checksum does not match", 0},
      {"steps that do not follow on", begin + ReplayWriter::Steps(5, 10, {}), nullptr, "do not follow", 0},
      {"an endless run of empty steps", begin + ReplayWriter::Chunk('S', varint(0) + '\0' + varint(1ull << 62)),
       nullptr, "out of range", 0},
      {"a step with a million events", begin + ReplayWriter::Chunk('S', varint(0) + '\1' + varint(1000000)), nullptr,
       "impossible number of events", 0},
      {"an unknown token", begin + ReplayWriter::Chunk('S', varint(0) + "\x05"), nullptr, "unknown token", 0},
      {"a key past the last one", begin + ReplayWriter::Chunk('S', varint(0) + "\x13\x7f"), nullptr,
       "event cannot be read", 0},
      {"an unknown chunk", begin + steps + ReplayWriter::Chunk('Z', "x"), nullptr, "unknown chunk", 1200},
      {"runs out of order", begin + steps + ReplayWriter::RunEnd(900) + ReplayWriter::RunEnd(800), nullptr,
       "out of order", 1200},
      {"an end before the last step", begin + steps + ReplayWriter::End(3), nullptr, "end does not match", 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay out;
    std::string error;
    const bool read = DecodeReplay(c.bytes, out, error);
    if (c.error) {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(read) << error;
    if (c.damage) EXPECT_NE(out.damage.find(c.damage), std::string::npos) << out.damage;
    else EXPECT_TRUE(out.damage.empty()) << out.damage;
    EXPECT_EQ(out.steps, c.steps);
    // None of the cases may pass for a finished session. That includes the altered copy of the
    // good file, which still carries its end mark after the damage.
    EXPECT_FALSE(out.complete);
    // What was read is whole steps: no event lies beyond them.
    for (const auto& f : out.events) EXPECT_LT(f.step, out.steps);
  }
  // Every cut of a good file reads or is refused, never anything worse.
  for (size_t n = 0; n < good.size(); ++n) {
    Replay out;
    std::string error;
    if (DecodeReplay(std::string_view(good).substr(0, n), out, error)) {
      // A cut can lose steps but must not invent any, so 1200 is the ceiling. The uncut file is
      // left out of the loop, as the first test reads it.
      EXPECT_LE(out.steps, r.steps);
    }
  }
}

TEST(ReplayFile, SavedValuesOfEveryKindComeBackIntoAFreshStore) {
  const Replay r = Sample();
  Prefs::OpenInMemoryWith(r.header.prefs);
  std::vector<PrefsEntry> sorted = r.header.prefs;
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.key < b.key; });
  EXPECT_EQ(Prefs::Entries(), sorted);
  EXPECT_EQ(Prefs::GetString("vibration_state"), "False");
  // The 7 passed in differs from the stored -5, so getting -5 back shows that the value came from
  // the store.
  EXPECT_EQ(Prefs::GetInt("wallet", 7), -5);
  Prefs::Close();
}

// Records what the World's Input and app life see step by step.
struct Trace {
  struct Seen {
    bool held, pressed, released;
    Vec2 position;
    bool right;
    int width;
    Rect safe;
    // Floats are compared exactly: a position that came back slightly off counts as a different
    // step.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> steps;
  // Call it right after a step, while that step's pressed and released flags still stand, and
  // before the screen changes again: Screen is static, so its size is whatever was set last.
  void Take(World& w) {
    const Input& in = w.GetInput();
    steps.push_back({in.PointerHeld(), in.PointerPressed(), in.PointerReleased(), in.PointerPosition(),
                     in.KeyPressed(Key::Right), Screen::Width(), Screen::SafeArea()});
  }
};

TEST(ReplayTap, APlayedRecordingFeedsEveryStepWhatTheSessionWasFed) {
  Screen::Reset();
  const std::string file = (std::filesystem::temp_directory_path() / "skybrawl_tap_test.sbreplay").string();
  Trace original;
  {
    World world;
    ReplayRecorder recorder(world, {}, "");
    std::string error;
    ASSERT_TRUE(recorder.AddOutput(file, error)) << error;
    Input& in = world.GetInput();
    for (int step = 0; step < 700; ++step) {
      // A tap and a drag fed between two steps, keys, a resize and the
      // app going away and back, at odd moments across a flush.
      if (step == 3) in.InjectPointerDown({100, 100}), in.InjectPointerUp({100, 100});
      if (step == 10) in.InjectPointerDown({200.3f, 150}), in.InjectPointerMove({210, 160});
      if (step > 10 && step < 650) in.InjectPointerMove({210.0f + step * 0.37f, 160});
      if (step == 650) in.InjectPointerUp();
      if (step == 20) in.InjectKeyTap(Key::Right);
      if (step == 599) Screen::SetSize(1080, 2400), Screen::SetSafeArea({0, 50, 1080, 2300});
      // The World is still stepped at 601 and 602 while paused, and those steps count towards the
      // 700 expected in the file.
      if (step == 601) world.SetApplicationPaused(true);
      if (step == 603) world.SetApplicationPaused(false);
      world.Step(1.0f / 60);
      original.Take(world);
    }
    recorder.MarkRunEnd();
    recorder.Finish();
  }
  // Drops the session's 1080 by 2400, so playback has to get the screen from the file and not from
  // what was left behind.
  Screen::Reset();
  Replay replay;
  std::string error;
  ASSERT_TRUE(ReadReplayFile(file, replay, error)) << error;
  EXPECT_TRUE(replay.complete);
  EXPECT_EQ(replay.steps, 700u);
  EXPECT_EQ(replay.runEnds, std::vector<uint64_t>{700});
  const auto pauses = std::count_if(replay.events.begin(), replay.events.end(), [](const Replay::Fed& f) {
    return f.event.kind == ReplayEvent::Kind::AppPause || f.event.kind == ReplayEvent::Kind::AppResume;
  });
  EXPECT_EQ(pauses, 2);
  Trace played;
  {
    World world;
    ReplayPlayer player(world, replay);
    while (!player.Finished()) {
      // A window showing the replay lays out its own screen before each step.
      Screen::SetSize(333, 444);
      // By the time the step is done, the recorded screen must have replaced the window's;
      // otherwise Take would note a width of 333 and the comparison below would fail.
      world.Step(1.0f / 60);
      played.Take(world);
    }
  }
  ASSERT_EQ(played.steps.size(), original.steps.size());
  for (size_t i = 0; i < played.steps.size(); ++i) ASSERT_EQ(played.steps[i], original.steps[i]) << "step " << i;
  std::filesystem::remove(file);
  Screen::Reset();
}

TEST(ReplayFolder, KeepsTheFilesOfTheLastTenRunsAndTheOneBeingWritten) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "skybrawl_replay_folder_test";
  fs::remove_all(dir);
  std::string error;
  const std::string folder = ReplayFolder::Make(dir.string(), error);
  ASSERT_FALSE(folder.empty()) << error;
  // Oldest first: sessions of 1, 4, 1, 3, 1 and 2 runs, and a stray file that is no replay.
  const int runs[] = {1, 4, 1, 3, 1, 2};
  std::vector<std::string> names;
  for (size_t i = 0; i < std::size(runs); ++i) {
    Replay r;
    r.steps = 10;
    for (int k = 0; k < runs[i]; ++k) r.runEnds.push_back(k + 1);
    r.complete = true;
    // The digit rises with i and the files are written in that order, so by name and by time of
    // writing alike the first is the oldest.
    names.push_back((fs::path(folder) / ("2027010" + std::to_string(i) + "T000000Z-1.sbreplay")).string());
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // Prune looks at it.
    std::ofstream(names.back(), std::ios::binary) << ReplayWriter::Encode(r);
  }
  std::ofstream(fs::path(folder) / "20261231T000000Z-1.sbreplay") << "not a replay";
  std::ofstream(fs::path(folder) / "notes.txt") << "kept";
  ReplayFolder::Prune(folder, names.back());
  // Newest back: 2 + 1 + 3 + 1 + 4 = 11 runs reach ten; the rest goes.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(fs::exists(names[i]), i >= 1) << names[i];
  // This one has the replay ending but cannot be read as a replay, so it goes, while the text file
  // is left alone. The session of 4 runs above stays whole, although it takes the count from 7
  // past ten to 11; only names[0] falls.
  EXPECT_FALSE(fs::exists(fs::path(folder) / "20261231T000000Z-1.sbreplay"));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "notes.txt"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sb
