/*
 * Records what reaches a World before each step and feeds it back later at the same step numbers.
 * Input, pauses and screen changes gather in _pending; BeforeStep stamps them with the step about
 * to run and moves them to _events, and Flush turns those into a steps chunk that Write sends to
 * the outputs. The player walks the stamped events with _next, injecting those that are due before
 * its own step count moves on.
 */
#include "engine/replay/replay_tap.h"

#include <fstream>

#include "engine/services/log.h"
#include "engine/ui/screen.h"

namespace sb {

namespace {

// A long session goes to disk every so often, so a crash or a kill keeps
// all but the last few seconds of it.
constexpr uint64_t kFlushEverySteps = 600;

ReplayEvent FromFed(const FedInput& f) {
  ReplayEvent e;
  switch (f.type) {
    case FedInput::Type::Down: e.kind = ReplayEvent::Kind::PointerDown; break;
    case FedInput::Type::Move: e.kind = ReplayEvent::Kind::PointerMove; break;
    case FedInput::Type::Up: e.kind = ReplayEvent::Kind::PointerUp; break;
    case FedInput::Type::KeyDown: e.kind = ReplayEvent::Kind::KeyDown; break;
    case FedInput::Type::KeyUp: e.kind = ReplayEvent::Kind::KeyUp; break;
  }
  e.position = f.position;
  e.key = f.key;
  return e;
}

}  // namespace

ReplayEvent CurrentScreen() {
  ReplayEvent s;
  s.kind = ReplayEvent::Kind::Screen;
  s.width = Screen::Width();
  s.height = Screen::Height();
  const Rect whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  const Rect safe = Screen::SafeArea();
  // A safe area equal to the whole screen is recorded as none, so ApplyScreen clears it on replay
  // instead of setting a rectangle.
  s.hasSafeArea = !(safe == whole);
  if (s.hasSafeArea) s.safeArea = safe;
  s.dpi = Screen::Dpi();
  return s;
}

void ApplyScreen(const ReplayEvent& s) {
  Screen::SetSize(s.width, s.height);
  if (s.hasSafeArea) Screen::SetSafeArea(s.safeArea);
  else Screen::ClearSafeArea();
  Screen::SetDpi(s.dpi);
}

ReplayRecorder::ReplayRecorder(World& world, ReplayHeader header, std::string contentRoot, std::string digestCache)
    : _world(world),
      _header(std::move(header)),
      _contentRoot(std::move(contentRoot)),
      _digestCache(std::move(digestCache)),
      _screen(CurrentScreen()) {
  _header.screen = _screen;
  world.SetStepTap(this);
  world.GetInput().SetFeedObserver([this](const FedInput& f) { _pending.push_back(FromFed(f)); });
}

// The tap is dropped only if it is still this one, so a later tap stays; the feed observer
// captures this and must not outlive it.
ReplayRecorder::~ReplayRecorder() {
  if (_world.GetStepTap() == this) _world.SetStepTap(nullptr);
  _world.GetInput().SetFeedObserver({});
}

bool ReplayRecorder::AddOutput(const std::string& path, std::string& error) {
  // Opening truncates the file, so a path that cannot be written is reported here; the header
  // waits for the first Write.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = path + ": cannot be written";
    return false;
  }
  _outputs.push_back({path});
  return true;
}

void ReplayRecorder::BeforeStep(World&) {
  if (_finished) return;
  const ReplayEvent screen = CurrentScreen();
  if (!(screen == _screen)) {
    _screen = screen;
    _pending.push_back(screen);
  }
  // Input fed after five steps is stamped 5, and the player injects it before its sixth.
  for (const ReplayEvent& e : _pending) _events.push_back({_step, e});
  _pending.clear();
  ++_step;
  // With _flushed at 0, this fires when _step reaches 600 and covers steps 0 to 599, the last
  // being the one about to run.
  if (_step - _flushed >= kFlushEverySteps) Flush();
}

void ReplayRecorder::OnApplicationPause(World&, bool paused) {
  ReplayEvent e;
  e.kind = paused ? ReplayEvent::Kind::AppPause : ReplayEvent::Kind::AppResume;
  _pending.push_back(e);
}

void ReplayRecorder::MarkRunEnd() {
  if (_finished) return;
  // Steps go out before the run end that closes them: after 100 unflushed steps, a chunk for 0 to
  // 99, then RunEnd(100).
  Flush();
  ++_runEnds;
  Write(ReplayWriter::RunEnd(_step));
}

void ReplayRecorder::Flush() {
  // With no outputs the events stay in memory and _flushed does not move.
  if (_finished || _outputs.empty()) return;
  if (_step > _flushed) {
    Write(ReplayWriter::Steps(_flushed, _step - _flushed, _events));
    _events.clear();
    _flushed = _step;
  }
}

void ReplayRecorder::Finish() {
  if (_finished) return;
  Flush();
  Write(ReplayWriter::End(_step));
  // Set last, because Flush does nothing once it is true.
  _finished = true;
}

void ReplayRecorder::Write(const std::string& bytes) {
  for (Output& o : _outputs) {
    if (o.failed) continue;
    std::string data = bytes;
    if (!o.begun) {
      // Hashing waits until an output needs its header; the others reuse the result.
      if (_header.contentDigest.empty())
        _header.contentDigest =
            _digestCache.empty() ? ContentDigest(_contentRoot) : ContentDigestCached(_contentRoot, _digestCache);
      // The steps chunk of the first flush follows the header in the same write.
      data = ReplayWriter::Begin(_header) + bytes;
    }
    std::ofstream f(o.path, std::ios::binary | (o.begun ? std::ios::app : std::ios::trunc));
    if (!(f << data) || !f.flush()) {
      Log::Error("replay: cannot write " + o.path + "; this session's recording there stops here");
      // Skipped from now on, so the file gets no chunk after a gap.
      o.failed = true;
      continue;
    }
    o.begun = true;
  }
}

ReplayPlayer::ReplayPlayer(World& world, const Replay& replay)
    : _world(world), _replay(replay), _screen(replay.header.screen) {
  ApplyScreen(_screen);
  world.SetStepTap(this);
}

ReplayPlayer::~ReplayPlayer() {
  if (_world.GetStepTap() == this) _world.SetStepTap(nullptr);
}

void ReplayPlayer::BeforeStep(World& world) {
  Input& input = world.GetInput();
  for (; _next < _replay.events.size() && _replay.events[_next].step <= _step; ++_next) {
    const ReplayEvent& e = _replay.events[_next].event;
    switch (e.kind) {
      case ReplayEvent::Kind::PointerDown: input.InjectPointerDown(e.position); break;
      case ReplayEvent::Kind::PointerMove: input.InjectPointerMove(e.position); break;
      case ReplayEvent::Kind::PointerUp: input.InjectPointerUp(e.position); break;
      case ReplayEvent::Kind::KeyDown: input.InjectKeyDown(e.key); break;
      case ReplayEvent::Kind::KeyUp: input.InjectKeyUp(e.key); break;
      // Only remembered here; the last screen event due takes effect after the loop.
      case ReplayEvent::Kind::Screen: _screen = e; break;
      case ReplayEvent::Kind::AppPause: world.SetApplicationPaused(true); break;
      case ReplayEvent::Kind::AppResume: world.SetApplicationPaused(false); break;
      case ReplayEvent::Kind::Count: break;
    }
  }
  // Every step, not only on a change: a window showing the replay lays its
  // own screen out before its steps, and the game must see the recorded one.
  ApplyScreen(_screen);
  ++_step;
}

}  // namespace sb
