/*
 * Implements the Tween handle, the factories that make tweens, and the shape of a punch. A factory
 * finds the TweenSystem of the target's world, has it create a record, then fills in the kind, the
 * end value and any extras; the start value is left for the system to read later, unless the
 * caller gave one. Handle methods look the record up again on each call through Record() and do
 * nothing when it is gone. Options write straight into the record, while killing and completing go
 * through the system, which also runs the callbacks.
 */
#include "engine/tween/tween.h"

#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"

namespace sb {

using detail::TweenKind;
using detail::TweenRecord;

// The life token is tested before _system is touched, because _system is a plain pointer that
// dangles once the system is destroyed. Find then compares generations, so a handle to an ended
// tween does not reach the slot's next user.
detail::TweenRecord* Tween::Record() const {
  if (!_system || !_systemLife || !_systemLife->alive) return nullptr;
  TweenRecord* r = _system->Find(_index, _generation);
  // A dead target's tween is released on the next step; until then it
  // already reads as over.
  if (r && r->targetLife && !r->targetLife->alive) return nullptr;
  return r;
}

bool Tween::IsActive() const { return Record() != nullptr; }

bool Tween::IsPlaying() const {
  const TweenRecord* r = Record();
  return r && !r->paused && r->started;
}

float Tween::Duration() const {
  const TweenRecord* r = Record();
  if (!r) return 0;
  if (r->started) return r->duration;
  // Before the start a speed-based record holds a speed, not seconds; Begin turns it into a
  // duration once the distance is known.
  return r->speedBased ? 0 : r->durationOrSpeed;
}

float Tween::Elapsed() const {
  const TweenRecord* r = Record();
  return r ? r->elapsed : 0;
}

int Tween::CompletedLoops() const {
  const TweenRecord* r = Record();
  return r ? r->completedLoops : 0;
}

void Tween::Kill(bool complete) {
  // Record() also vouches that the system still exists, so it must come before the call through
  // _system.
  if (Record()) _system->KillTween(_index, _generation, complete);
}

void Tween::Complete(bool withCallbacks) {
  if (Record()) _system->CompleteTween(_index, _generation, withCallbacks);
}

void Tween::Pause() {
  // This works during the delay too: Run skips paused records altogether, so neither delay nor
  // cycle time passes.
  if (auto* r = Record()) r->paused = true;
}

void Tween::Play() {
  if (auto* r = Record()) r->paused = false;
}

Tween& Tween::SetEase(Ease ease) { return SetEase(ease, kBackOvershoot); }

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (auto* r = Record()) {
    r->ease = ease;
    r->overshoot = overshoot;
    // WriteAt prefers a curve whenever one is set, so an old curve left here would override the
    // new easing.
    r->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (auto* r = Record()) {
    r->ease = Ease::Curve;
    // The record keeps its own copy, so the caller's curve need not outlive the tween.
    r->curve = std::make_shared<const AnimationCurve>(curve);
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Step looks at the delay only before the start, so a later change is ignored. A new delay
  // replaces the old one, and a negative one becomes 0.
  if (auto* r = Record(); r && !r->started) r->delayLeft = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* r = Record()) {
    // -3 becomes -1 (forever), 0 becomes 1 and 5 stays 5. Lowering the count on a running tween
    // ends it with the current cycle if enough cycles are done.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto* r = Record()) r->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  // Begin reads this flag once to work out the duration, so it is refused after the start.
  // SetRelative is limited for the same reason.
  if (auto* r = Record(); r && !r->started) r->speedBased = speedBased;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (auto* r = Record(); r && !r->started) r->relative = relative;
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (auto* r = Record()) r->snapping = snapping;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (auto* r = Record()) {
    // Both fields change together: target is what Kill and IsTweening compare, targetLife is what
    // tells that it was destroyed. The transform or setter being written stays the same.
    r->target = target;
    r->targetLife = target ? target->Life() : nullptr;
  }
  return *this;
}

Tween& Tween::OnStart(Callback<void()> fn) {
  if (auto* r = Record()) r->onStart = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(Callback<void()> fn) {
  if (auto* r = Record()) r->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnStepComplete(Callback<void()> fn) {
  if (auto* r = Record()) r->onStepComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(Callback<void()> fn) {
  if (auto* r = Record()) r->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(Callback<void()> fn) {
  if (auto* r = Record()) r->onKill = std::move(fn);
  return *this;
}

namespace {

// The world a target lives in; objects outside scenes (assets) and free
// tweens use the current world.
TweenSystem& SystemOf(const Object* target) {
  // dynamic_cast gives null for a null target, so tweens without one fall through both tests to
  // the current world.
  if (auto* c = dynamic_cast<const Component*>(target)) return c->GetWorld().GetSystem<TweenSystem>();
  if (auto* go = dynamic_cast<const GameObject*>(target)) return go->GetScene().GetWorld().GetSystem<TweenSystem>();
  World* world = World::Current();
  assert(world && "tweens need a world");
  return world->GetSystem<TweenSystem>();
}

Tween TransformTween(Transform& t, TweenKind kind, Vec4 to, float duration) {
  TweenSystem& system = SystemOf(&t);
  Tween tween = system.Create(kind, &t, duration);
  TweenRecord* r = system.Get(tween);
  r->transform = &t;
  // Null for a plain Transform. The anchored kinds rely on it, and their factories accept just a
  // RectTransform.
  r->rect = dynamic_cast<RectTransform*>(&t);
  r->to = to;
  return tween;
}

Tween RotationTween(Transform& t, TweenKind kind, Quat to, float duration) {
  // Rotations carry their end in qTo, so the vector end value is a filler.
  Tween tween = TransformTween(t, kind, Vec4(0), duration);
  SystemOf(&t).Get(tween)->qTo = to;
  return tween;
}

Tween PunchTween(Transform& t, TweenKind kind, Vec3 punch, float duration, int vibrato, float elasticity) {
  Tween tween = TransformTween(t, kind, Vec4(punch, 0), duration);
  TweenRecord* r = SystemOf(&t).Get(tween);
  // For a punch, to holds the offset at full swing, not an end value.
  r->punch = true;
  // Replaces the default easing set by Create, which would crowd the swings toward one end. A
  // SetEase by the caller comes later and still wins.
  r->ease = Ease::Linear;
  r->vibrato = vibrato;
  r->elasticity = elasticity;
  return tween;
}

}  // namespace

namespace detail {

Tween MakeValueTween(ValueTweenDef def) {
  TweenSystem& system = SystemOf(def.target);
  Tween tween = system.Create(TweenKind::Value, def.target, def.durationOrSpeed);
  TweenRecord* r = system.Get(tween);
  r->get = std::move(def.get);
  r->set = std::move(def.set);
  r->from = def.from;
  r->to = def.to;
  r->hasFrom = def.hasFrom;
  r->integer = def.integer;
  r->punch = def.punch;
  // Same rule as in PunchTween: the swings stay evenly spaced unless the caller sets an easing.
  if (def.punch) r->ease = Ease::Linear;
  r->lanes = def.lanes;
  r->vibrato = def.vibrato;
  r->elasticity = def.elasticity;
  return tween;
}

}  // namespace detail

namespace Tweens {

Tween Move(Transform& t, Vec3 to, float duration) {
  return TransformTween(t, TweenKind::Position, Vec4(to, 0), duration);
}

Tween MoveLocal(Transform& t, Vec3 to, float duration) {
  return TransformTween(t, TweenKind::LocalPosition, Vec4(to, 0), duration);
}

Tween MoveAnchored(RectTransform& t, Vec2 to, float duration) {
  return TransformTween(t, TweenKind::AnchoredPosition, Vec4(to, 0, 0), duration);
}

Tween MoveAnchored3D(RectTransform& t, Vec3 to, float duration) {
  return TransformTween(t, TweenKind::AnchoredPosition3D, Vec4(to, 0), duration);
}

Tween Rotate(Transform& t, Quat to, float duration) { return RotationTween(t, TweenKind::Rotation, to, duration); }

Tween Rotate(Transform& t, Vec3 eulerDegrees, float duration) {
  // Full turns are lost in the quaternion: 370 degrees about one axis ends at the same rotation as
  // 10.
  return RotationTween(t, TweenKind::Rotation, QuatFromEuler(eulerDegrees), duration);
}

Tween RotateLocal(Transform& t, Quat to, float duration) {
  return RotationTween(t, TweenKind::LocalRotation, to, duration);
}

Tween RotateLocal(Transform& t, Vec3 eulerDegrees, float duration) {
  return RotationTween(t, TweenKind::LocalRotation, QuatFromEuler(eulerDegrees), duration);
}

Tween LookAt(Transform& t, Vec3 worldPoint, float duration, Vec3 up) {
  // The point travels in to; Begin turns it into a rotation from where the transform then stands.
  Tween tween = TransformTween(t, TweenKind::LookAt, Vec4(worldPoint, 0), duration);
  SystemOf(&t).Get(tween)->lookUp = up;
  return tween;
}

Tween Scale(Transform& t, Vec3 to, float duration) {
  return TransformTween(t, TweenKind::LocalScale, Vec4(to, 0), duration);
}

Tween Scale(Transform& t, float uniform, float duration) { return Scale(t, Vec3(uniform), duration); }

Tween PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  return PunchTween(t, TweenKind::LocalPosition, punch, duration, vibrato, elasticity);
}

Tween PunchRotation(Transform& t, Vec3 eulerDegrees, float duration, int vibrato, float elasticity) {
  // The angles stay in degrees here, because WriteEased scales them first and builds the
  // quaternion afterwards.
  return PunchTween(t, TweenKind::LocalRotation, eulerDegrees, duration, vibrato, elasticity);
}

Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  return PunchTween(t, TweenKind::LocalScale, punch, duration, vibrato, elasticity);
}

Tween PunchAnchored(RectTransform& t, Vec2 punch, float duration, int vibrato, float elasticity) {
  return PunchTween(t, TweenKind::AnchoredPosition, Vec3(punch, 0), duration, vibrato, elasticity);
}

int Kill(const Object& target, bool complete) { return SystemOf(&target).Kill(target, complete); }

int Complete(const Object& target, bool withCallbacks) { return SystemOf(&target).Complete(target, withCallbacks); }

bool IsTweening(const Object& target) { return SystemOf(&target).IsTweening(target); }

}  // namespace Tweens

namespace Wait {

detail::WaitAwaiter Tween(const sb::Tween& tween) {
  // The handle is captured by value, so the caller's may go away. An empty or stale handle reads
  // inactive and the wait is over at once; an endless tween holds the routine until it is killed.
  return Until([tween] { return !tween.IsActive(); });
}

}  // namespace Wait

// The punch is a chain of swings through turning points at equal steps of
// time: +1, then -elasticity * a1, +a2, ... with amplitudes falling linearly
// to nothing, then back to 0. The first swing leaves at full speed (a jolt);
// the others ease in and out like a spring between its turning points.
// Rejected: a damped sine. It never quite reaches 0 at the end and its first
// peak lands short of the punch, so "jolted by X" would not mean X.
float PunchOffset(float t, int vibrato, float elasticity) {
  t = Clamp01(t);
  if (t <= 0 || t >= 1) return 0;
  elasticity = Clamp01(elasticity);
  // With vibrato 2 and elasticity 0.5 there are 3 turning points, at 1, -1/3 and 1/3, joined by 4
  // segments: out, two swings and the return to 0. A negative vibrato counts as 0, which is one
  // swing out and back.
  const int turns = std::max(0, vibrato) + 1;
  const int segments = turns + 1;
  auto turn = [&](int i) -> float {
    // Index -1 is the rest position before the first swing and index turns the one after the last,
    // so both ends of the chain are 0.
    if (i < 0 || i >= turns) return 0;
    const float amplitude = static_cast<float>(turns - i) / static_cast<float>(turns);
    return i % 2 == 0 ? amplitude : -elasticity * amplitude;
  };
  const float s = t * static_cast<float>(segments);
  // Rounding can lift s to segments when t is just under 1; the cap keeps k on the last segment.
  const int k = std::min(static_cast<int>(s), segments - 1);
  const float f = s - static_cast<float>(k);
  const float a = turn(k - 1);
  const float b = turn(k);
  const float shape = k == 0 ? std::sin(f * kPi / 2) : (1 - std::cos(f * kPi)) / 2;
  // In the example above, t = 0.375 gives s = 1.5, so k = 1, f = 0.5 and shape = 0.5: halfway from
  // 1 to -1/3, which is 1/3.
  return a + (b - a) * shape;
}

}  // namespace sb
