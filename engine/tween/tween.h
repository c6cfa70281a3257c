#pragma once
// Tweens: one value animated from its current value to a target over a
// duration (or at a speed), with an easing, a delay, loops, scaled or
// unscaled time and callbacks. Punch tweens jolt a value and spring back to
// exactly where it was.
//
//   Tween t = Tweens::Move(transform, target, 0.5f)
//                 .SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([this] { Arrive(); });
//   co_await Wait::Tween(t);
//
// Timing. Tweens advance once per frame after routines (World::Step), on
// scaled time unless SetUpdate(true). A tween's clock starts when it is
// made: it does not advance in the frame that made it, so a 0.5 s tween and
// a Wait::Seconds(0.5f) started together end on the same frame. The start
// value is read when the tween starts, that is on its first step after the
// delay, not when it is made. The default easing is kDefaultEase (OutQuad).
//
// Ownership. Tweens live in the world's TweenSystem; a Tween is a handle
// that goes stale safely: once the tween has completed or been killed (or
// the world is gone) every call on it does nothing and IsActive() is false.
// A tween with a target (the transform it moves, or the object passed to a
// getter/setter tween) is killed silently, without callbacks, once that
// target is destroyed. Options set after the tween has started apply only
// where they can (easing, loops, callbacks; not speed-based or relative).

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/callback.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace sb {

class AnimationCurve;
class Object;
class Transform;
class RectTransform;
class TweenSystem;
struct LifeToken;

namespace detail {
struct TweenRecord;
}

enum class LoopType : uint8_t {
  Restart,  // every cycle runs from the start value to the end value again
  Yoyo,     // every other cycle runs backwards, from the end value to the start
};

class Tween {
 public:
  Tween() = default;

  // Not yet completed or killed (a tween still in its delay is active).
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Active, not paused and past its delay.
  bool IsPlaying() const;
  // Seconds per cycle; for a speed-based tween, 0 until it starts.
  float Duration() const;
  // Seconds into the current cycle.
  float Elapsed() const;
  int CompletedLoops() const;

  // Ends the tween. complete: first jump to the end with the completion
  // callbacks (a tween looping forever cannot complete and is just killed).
  // OnKill runs either way.
  void Kill(bool complete = false);
  // Jumps to the end of the last cycle and ends. Without callbacks nothing of
  // the tween runs (neither OnUpdate, OnComplete nor OnKill). A tween looping
  // forever is left running.
  void Complete(bool withCallbacks = false);
  void Pause();
  void Play();
  // Forgets the tween without touching it.
  void Clear() { *this = Tween(); }

  // Options. Each returns the handle for chaining; keep the handle by value.
  Tween& SetEase(Ease ease);
  // overshoot: how far the Back easings pull back (kBackOvershoot by default).
  Tween& SetEase(Ease ease, float overshoot);
  // The curve's keys are stretched over the cycle; its last value is where
  // the tween ends (a curve ending at 0 returns to the start).
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetDelay(float seconds);
  // loops: total number of cycles, -1 for forever (0 reads as 1). The delay
  // runs once, before the first cycle.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: runs on unscaled time (keeps going while the time scale is 0).
  Tween& SetUpdate(bool unscaledTime);
  // The duration given at creation is read as a speed: units per second
  // (degrees per second for rotations), the distance measured at the start.
  Tween& SetSpeedBased(bool speedBased = true);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Values are rounded to whole numbers as they are written.
  Tween& SetSnapping(bool snapping = true);
  // The object whose destruction kills the tween and that Tweens::Kill names.
  Tween& SetTarget(const Object* target);

  // Callbacks, in the order they run: OnStart (once, when the delay is
  // over and the start value is read), OnUpdate (after every write),
  // OnStepComplete (at the end of each cycle), OnComplete (at the end),
  // OnKill (when it ends for any reason but the death of its target).
  // Callbacks too big for a Callback's inline buffer live in recycled blocks.
  Tween& OnStart(Callback<void()> fn);
  Tween& OnUpdate(Callback<void()> fn);
  Tween& OnStepComplete(Callback<void()> fn);
  Tween& OnComplete(Callback<void()> fn);
  Tween& OnKill(Callback<void()> fn);

  bool operator==(const Tween& o) const {
    return _system == o._system && _index == o._index && _generation == o._generation;
  }

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, std::shared_ptr<LifeToken> life, uint32_t index, uint32_t generation)
      : _system(system), _systemLife(std::move(life)), _index(index), _generation(generation) {}
  detail::TweenRecord* Record() const;

  TweenSystem* _system = nullptr;
  std::shared_ptr<LifeToken> _systemLife;
  uint32_t _index = 0;
  uint32_t _generation = 0;
};

namespace detail {

template <class T>
constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
                            std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Color>;

template <class T>
Vec4 ToLanes(const T& v) {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>) return Vec4(static_cast<float>(v), 0, 0, 0);
  else if constexpr (std::is_same_v<T, Vec2>) return Vec4(v, 0, 0);
  else if constexpr (std::is_same_v<T, Vec3>) return Vec4(v, 0);
  else if constexpr (std::is_same_v<T, Vec4>) return v;
  else return v.ToVec4();
}

template <class T>
T FromLanes(const Vec4& v) {
  if constexpr (std::is_same_v<T, float>) return v.x;
  else if constexpr (std::is_same_v<T, int>) return static_cast<int>(std::round(v.x));
  else if constexpr (std::is_same_v<T, Vec2>) return Vec2(v);
  else if constexpr (std::is_same_v<T, Vec3>) return Vec3(v);
  else if constexpr (std::is_same_v<T, Vec4>) return v;
  else return Color::FromVec4(v);
}

template <class T>
constexpr uint8_t LaneCount() {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>) return 1;
  else if constexpr (std::is_same_v<T, Vec2>) return 2;
  else if constexpr (std::is_same_v<T, Vec3>) return 3;
  else return 4;
}

struct ValueTweenDef {
  std::function<Vec4()> get;  // empty when from is given
  std::function<void(const Vec4&)> set;
  Vec4 from{0}, to{0};
  bool hasFrom = false;
  bool integer = false;
  bool punch = false;
  uint8_t lanes = 4;
  int vibrato = 10;
  float elasticity = 1;
  float durationOrSpeed = 0;
  const Object* target = nullptr;
};
Tween MakeValueTween(ValueTweenDef def);

}  // namespace detail

namespace Tweens {

// Transforms; the transform is the target. Positions in world units,
// rotations as quaternions or Euler degrees (shortest way round).
Tween Move(Transform& t, Vec3 to, float duration);
Tween MoveLocal(Transform& t, Vec3 to, float duration);
// UI: the anchored position in canvas units (z kept), or all three axes.
Tween MoveAnchored(RectTransform& t, Vec2 to, float duration);
Tween MoveAnchored3D(RectTransform& t, Vec3 to, float duration);
Tween Rotate(Transform& t, Quat to, float duration);
Tween Rotate(Transform& t, Vec3 eulerDegrees, float duration);
Tween RotateLocal(Transform& t, Quat to, float duration);
Tween RotateLocal(Transform& t, Vec3 eulerDegrees, float duration);
// Turns the whole rotation so +z points at worldPoint, with +y as near to up
// as it goes; the end rotation is fixed when the tween starts.
Tween LookAt(Transform& t, Vec3 worldPoint, float duration, Vec3 up = Vec3(0, 1, 0));
Tween Scale(Transform& t, Vec3 to, float duration);
Tween Scale(Transform& t, float uniform, float duration);

// Punches: the value jumps toward start + punch, swings back and forth
// about the start vibrato more times, each swing smaller, and ends exactly on
// the start. elasticity (0..1) scales the swings to the far side of the
// start: 0 never passes it, 1 swings as far back as forward. The swings are
// spaced evenly in time: punches ease Linear unless given another easing,
// which then warps that spacing.
Tween PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Degrees about the transform's own axes (Euler order of QuatFromEuler).
Tween PunchRotation(Transform& t, Vec3 eulerDegrees, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchAnchored(RectTransform& t, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);

// Any value through a getter and a setter: float, int (rounded to nearest as
// written), Vec2, Vec3, Vec4 or Color; T is the type of `to` and must be what
// the getter returns (so 1 for a float is refused, not rounded). The getter
// is read when the tween starts. Give a target so the tween dies with what
// it writes to; without one, the getter and setter must outlive the tween.
template <class T, class Get, class Set>
Tween To(Get&& get, Set&& set, T to, float duration, const Object* target = nullptr) {
  static_assert(detail::kTweenable<T>, "tweens animate float, int, Vec2, Vec3, Vec4 or Color");
  static_assert(std::is_same_v<std::decay_t<std::invoke_result_t<Get&>>, T>,
                "the end value must have the getter's type (1.0f, not 1, for a float)");
  detail::ValueTweenDef d;
  d.get = [g = std::forward<Get>(get)]() { return detail::ToLanes<T>(static_cast<T>(g())); };
  d.set = [s = std::forward<Set>(set)](const Vec4& v) { s(detail::FromLanes<T>(v)); };
  d.to = detail::ToLanes(to);
  d.integer = std::is_same_v<T, int>;
  d.lanes = detail::LaneCount<T>();
  d.durationOrSpeed = duration;
  d.target = target;
  return detail::MakeValueTween(std::move(d));
}

// A value running from `from` to `to`, handed to set at every step.
template <class T, class Set>
Tween Value(T from, T to, float duration, Set&& set, const Object* target = nullptr) {
  static_assert(detail::kTweenable<T>, "tweens animate float, int, Vec2, Vec3, Vec4 or Color");
  detail::ValueTweenDef d;
  d.set = [s = std::forward<Set>(set)](const Vec4& v) { s(detail::FromLanes<T>(v)); };
  d.from = detail::ToLanes(from);
  d.to = detail::ToLanes(to);
  d.hasFrom = true;
  d.integer = std::is_same_v<T, int>;
  d.lanes = detail::LaneCount<T>();
  d.durationOrSpeed = duration;
  d.target = target;
  return detail::MakeValueTween(std::move(d));
}

// A punch of any value through a getter and a setter (see PunchPosition).
template <class T, class Get, class Set>
Tween Punch(Get&& get, Set&& set, T punch, float duration, int vibrato = 10, float elasticity = 1,
            const Object* target = nullptr) {
  static_assert(detail::kTweenable<T>, "tweens animate float, int, Vec2, Vec3, Vec4 or Color");
  static_assert(std::is_same_v<std::decay_t<std::invoke_result_t<Get&>>, T>,
                "the punch must have the getter's type (1.0f, not 1, for a float)");
  detail::ValueTweenDef d;
  d.get = [g = std::forward<Get>(get)]() { return detail::ToLanes<T>(static_cast<T>(g())); };
  d.set = [s = std::forward<Set>(set)](const Vec4& v) { s(detail::FromLanes<T>(v)); };
  d.to = detail::ToLanes(punch);
  d.punch = true;
  d.integer = std::is_same_v<T, int>;
  d.lanes = detail::LaneCount<T>();
  d.vibrato = vibrato;
  d.elasticity = elasticity;
  d.durationOrSpeed = duration;
  d.target = target;
  return detail::MakeValueTween(std::move(d));
}

// Every tween whose target is `target` (exactly that object: a transform's
// tweens are not its GameObject's). Return how many were affected.
int Kill(const Object& target, bool complete = false);
int Complete(const Object& target, bool withCallbacks = false);
bool IsTweening(const Object& target);

}  // namespace Tweens

namespace Wait {
// Goes on once the tween has completed or been killed (checked now, then
// once per frame; tweens advance after routines, so the routine resumes on
// the frame after the one that finished the tween).
detail::WaitAwaiter Tween(const sb::Tween& tween);
}  // namespace Wait

// The offset fraction of a punch at normalised time t: 0 at both ends, 1 at
// the first (full) swing. Exposed for tests and tools.
float PunchOffset(float t, int vibrato, float elasticity);

}  // namespace sb
