/*
 * Runs coroutines as sequences spread over frames. Start takes over a coroutine and runs its body
 * to the first wait, await_suspend writes that wait into the shared RoutineState, and each Step
 * resumes the states whose wait is over. A body may stop routines while it runs, itself included,
 * so a frame is destroyed only while it is not executing, and its handle is nulled with it.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/core/block_pool.h"
#include "engine/core/object.h"
#include "engine/time/time.h"

namespace sb {

// Float frame deltas summed over many frames drift by a few ulps; a wait of
// 0.5 s at 60 frames per second must still resume on the 30th frame.
constexpr double kTimeEpsilon = 1e-5;

void Routine::promise_type::unhandled_exception() {
  std::fputs("routine: unhandled exception\n", stderr);
  std::terminate();
}

void* Routine::promise_type::operator new(std::size_t bytes) { return detail::PoolAllocate(bytes); }

void Routine::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
  detail::PoolFree(frame, bytes);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // A frame never handed to Start still belongs to this object and would leak if overwritten.
    if (_h) _h.destroy();
    _h = o._h;
    o._h = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (_h) _h.destroy();
}

namespace Wait {
detail::WaitAwaiter Seconds(float s) { return {WaitKind::Seconds, s, {}, {}}; }
detail::WaitAwaiter SecondsUnscaled(float s) { return {WaitKind::SecondsUnscaled, s, {}, {}}; }
detail::WaitAwaiter Frame() { return {WaitKind::Frame, 0, {}, {}}; }
detail::WaitAwaiter Until(Callback<bool()> p) { return {WaitKind::Until, 0, std::move(p), {}}; }
detail::WaitAwaiter While(Callback<bool()> p) { return {WaitKind::While, 0, std::move(p), {}}; }
detail::WaitAwaiter Routine(const RoutineHandle& other) { return {WaitKind::Routine, 0, {}, other.State()}; }
}  // namespace Wait

namespace detail {
// True lets the body go on without suspending, so an Until that already holds costs no frame. Time
// and frame waits do suspend: even Seconds(0) resumes on a later frame.
bool WaitAwaiter::await_ready() {
  switch (kind) {
    case WaitKind::Until: return !predicate || predicate();
    case WaitKind::While: return !predicate || !predicate();
    case WaitKind::Routine: return !awaited || !awaited->running;
    default: return false;
  }
}

// Start must have linked the promise to its state by now. With the clock at 2.0, Seconds(0.5)
// stores resumeAt 2.5; waitFrame keeps the wait from ending in the frame it began.
void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  s->wait = kind;
  s->waitFrame = Time::FrameCount();
  if (kind == WaitKind::Seconds) s->resumeAt = Time::TimeSinceStart() + seconds;
  if (kind == WaitKind::SecondsUnscaled) s->resumeAt = Time::UnscaledTimeSinceStart() + seconds;
  s->predicate = std::move(predicate);
  s->awaited = std::move(awaited);
}
}  // namespace detail

RoutineSystem::~RoutineSystem() { Clear(); }

void RoutineSystem::Clear() {
  for (auto& s : _routines) {
    s->running = false;
    if (s->handle && !s->executing) {
      s->handle.destroy();
      s->handle = nullptr;
    }
  }
  _routines.clear();
}

RoutineHandle RoutineSystem::Start(Component* owner, Routine routine) {
  auto h = routine.Release();
  if (!h) return {};
  // The state shares a recycled block with its reference counts.
  auto s = std::allocate_shared<RoutineState>(detail::PoolAllocator<RoutineState>());
  s->handle = h;
  // Linked and listed before the first resume: the body's first wait writes through this pointer,
  // and StopAllOf must find the routine if that first step calls it.
  h.promise().state = s.get();
  s->owner = owner;
  _routines.push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

// The old wait is cleared before the body runs, because the body sets its next wait during
// resume().
void RoutineSystem::Resume(const std::shared_ptr<RoutineState>& s) {
  s->wait = WaitKind::None;
  s->predicate = nullptr;
  s->awaited.reset();
  s->executing = true;
  s->handle.resume();
  s->executing = false;
  // The final suspend keeps a finished frame in existence, so done() can be asked here and the
  // frame destroyed afterwards.
  if (s->handle.done()) s->running = false;
  if (!s->running && s->handle) {
    // Finished, or stopped from inside its own body.
    s->handle.destroy();
    s->handle = nullptr;
  }
}

void RoutineSystem::Stop(RoutineHandle& handle) {
  auto& s = handle.State();
  if (!s || !s->running) return;
  s->running = false;
  // A body that stops itself is still on the call stack. Its frame stays until it suspends, when
  // Resume sees running as false and destroys it.
  if (!s->executing && s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
}

void RoutineSystem::StopAllOf(const Component* owner) {
  for (auto& s : _routines) {
    if (s->owner != owner || !s->running) continue;
    s->running = false;
    if (!s->executing && s->handle) {
      s->handle.destroy();
      s->handle = nullptr;
    }
  }
}

// With resumeAt 2.5, a clock of 2.499995 passes, since the epsilon lifts it to 2.500005. Waiting
// on a routine has no frame test: the waiter can go on in the same pass if the awaited one ended
// earlier in it.
bool RoutineSystem::Ready(const RoutineState& s) const {
  switch (s.wait) {
    case WaitKind::None: return true;
    case WaitKind::Frame: return Time::FrameCount() > s.waitFrame;
    case WaitKind::Seconds:
      return Time::FrameCount() > s.waitFrame && Time::TimeSinceStart() + kTimeEpsilon >= s.resumeAt;
    case WaitKind::SecondsUnscaled:
      return Time::FrameCount() > s.waitFrame && Time::UnscaledTimeSinceStart() + kTimeEpsilon >= s.resumeAt;
    case WaitKind::Until: return Time::FrameCount() > s.waitFrame && (!s.predicate || s.predicate());
    case WaitKind::While: return Time::FrameCount() > s.waitFrame && (!s.predicate || !s.predicate());
    case WaitKind::Routine: return !s.awaited || !s.awaited->running;
  }
  return false;
}

void RoutineSystem::Step() {
  _stepping = true;
  // Routines started during this pass already ran their first step.
  const size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because the body may start routines and make _routines reallocate.
    std::shared_ptr<RoutineState> s = _routines[i];
    if (!s->running || s->executing) continue;
    if (Ready(*s)) Resume(s);
  }
  _stepping = false;
  Compact();
}

// Keeps the order of the remaining routines, so they go on resuming in the order they started.
void RoutineSystem::Compact() {
  auto it = std::remove_if(_routines.begin(), _routines.end(), [](const std::shared_ptr<RoutineState>& s) {
    if (s->running) return false;
    if (s->handle && !s->executing) {
      s->handle.destroy();
      s->handle = nullptr;
    }
    return !s->executing;
  });
  _routines.erase(it, _routines.end());
}

}  // namespace sb
