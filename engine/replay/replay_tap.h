#pragma once
// The two ends of a replay on a World's StepTap: ReplayRecorder keeps what
// is fed before each step and writes it out as it goes; ReplayPlayer feeds
// a recording back, step for step, through the same Input calls.
//
// Both work at the step, not in any frame loop: a window, a headless loop
// and a browser's per-frame callback all call World::Step, and a step is
// where the game takes its input.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/replay/replay_file.h"

namespace sb {

// The Screen's current state as a Screen event.
ReplayEvent CurrentScreen();
// Makes the Screen what a Screen event says.
void ApplyScreen(const ReplayEvent& screen);

class ReplayRecorder : public StepTap {
 public:
  // Records world's session from now on (the scene not built yet); the
  // header's screen is taken from the Screen now. contentRoot is hashed
  // into the header's digest when the file is first written, through
  // digestCache if one is named (ContentDigestCached).
  ReplayRecorder(World& world, ReplayHeader header, std::string contentRoot, std::string digestCache = {});
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Files the recording goes to; each is written from its start. False
  // (with error) if the file cannot be made; the others go on.
  bool AddOutput(const std::string& path, std::string& error);

  void BeforeStep(World& world) override;
  void OnApplicationPause(World& world, bool paused) override;

  // A run's summary line was printed after the step just taken.
  void MarkRunEnd();
  // Writes the steps taken so far to every output.
  void Flush();
  // Writes the rest and the end; the recorder then records nothing more.
  void Finish();

  uint64_t Steps() const { return _step; }
  size_t RunEnds() const { return _runEnds; }

 private:
  struct Output {
    std::string path;
    bool begun = false;
    bool failed = false;
  };
  void Write(const std::string& bytes);

  World& _world;
  ReplayHeader _header;
  std::string _contentRoot, _digestCache;
  std::vector<Output> _outputs;
  std::vector<Replay::Fed> _events;  // fed since the last flush
  std::vector<ReplayEvent> _pending;  // fed since the last step
  ReplayEvent _screen;
  uint64_t _step = 0, _flushed = 0;
  size_t _runEnds = 0;
  bool _finished = false;
};

class ReplayPlayer : public StepTap {
 public:
  // Plays replay into world; replay must outlive the player. The Screen is
  // set to the recorded one at once, before the first scene is built.
  ReplayPlayer(World& world, const Replay& replay);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  void BeforeStep(World& world) override;

  // Every recorded step has been fed.
  bool Finished() const { return _step >= _replay.steps; }
  uint64_t Step() const { return _step; }

 private:
  World& _world;
  const Replay& _replay;
  size_t _next = 0;
  uint64_t _step = 0;
  ReplayEvent _screen;
};

}  // namespace sb
