#pragma once
// Routines: timed sequences on C++20 coroutines.
//
//   Routine Blink() {
//     while (true) { Toggle(); co_await Wait::Seconds(0.5f); }
//   }
//   _blink = StartRoutine(Blink());
//
// Starting runs the body at once up to its first wait. A time wait resumes
// on the first frame whose accumulated time reaches it (scaled waits do not
// advance while the time scale is 0); Until/While are checked at once and
// then once per frame. Use member functions as routine bodies: a capturing
// lambda's captures do not live inside the coroutine frame.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/callback.h"

namespace sb {

class Component;
struct LifeToken;

enum class WaitKind : uint8_t { None, Seconds, SecondsUnscaled, Frame, Until, While, Routine };

struct RoutineState {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;      // for time waits: the clock value to reach
  uint64_t waitFrame = 0;   // frame in which the wait began
  Callback<bool()> predicate;
  std::shared_ptr<RoutineState> awaited;
  bool running = true;
  bool executing = false;
};

// A handle to a started routine; reads as not running once it has finished
// or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : _state(std::move(s)) {}
  bool IsRunning() const { return _state && _state->running; }
  explicit operator bool() const { return IsRunning(); }
  const std::shared_ptr<RoutineState>& State() const { return _state; }
  void Clear() { _state.reset(); }

 private:
  std::shared_ptr<RoutineState> _state;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from recycled blocks: enemies start routines at every
    // attack, and a frame each time from the heap would be a steady trickle
    // of allocations during a fight.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* frame, std::size_t bytes) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  // Hands the coroutine over to the routine system.
  Handle Release() {
    Handle h = _h;
    _h = nullptr;
    return h;
  }

 private:
  Handle _h = nullptr;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  Callback<bool()> predicate;
  std::shared_ptr<RoutineState> awaited;
  bool await_ready();
  void await_suspend(Routine::Handle h);
  void await_resume() {}
};
}  // namespace detail

namespace Wait {
// Seconds of scaled time.
detail::WaitAwaiter Seconds(float seconds);
detail::WaitAwaiter SecondsUnscaled(float seconds);
// Resumes on the next frame.
detail::WaitAwaiter Frame();
// Goes on once pred() is true (checked now, then once per frame).
detail::WaitAwaiter Until(Callback<bool()> pred);
// Goes on once pred() is false.
detail::WaitAwaiter While(Callback<bool()> pred);
// Goes on once the other routine has finished or been stopped.
detail::WaitAwaiter Routine(const RoutineHandle& other);
}  // namespace Wait

// Owns every running routine of a world and resumes them once per frame.
class RoutineSystem {
 public:
  ~RoutineSystem();
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle& handle);
  void StopAllOf(const Component* owner);
  // Resumes every routine whose wait is over (frame step 6).
  void Step();
  void Clear();
  size_t Count() const { return _routines.size(); }

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  bool Ready(const RoutineState& s) const;
  void Compact();
  std::vector<std::shared_ptr<RoutineState>> _routines;
  bool _stepping = false;
};

}  // namespace sb
