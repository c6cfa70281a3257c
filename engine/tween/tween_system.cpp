/*
 * Owns the tween records and moves them on once per frame. Run walks the creation-ordered list and
 * hands each due tween to Step, which counts down the delay, lets Begin read the start value and
 * lets Advance write values and end cycles. Slots are reused, so a tween is named by index plus
 * generation, and code that has run a callback, getter or setter checks that pair again before
 * going on. Released slots wait in _released until no callback is running, and only then are reset
 * and put on the free list.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cassert>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"

namespace sb {

using detail::TweenKind;
using detail::TweenRecord;

namespace {

// Frame times are summed in floats; without some slack a 0.5 s tween
// stepped at 1/60 s could end one frame after a 0.5 s wait.
constexpr float kTimeSlack = 1e-5f;

// A tween without a target has no life token and does not count as gone.
bool TargetGone(const TweenRecord& r) { return r.targetLife && !r.targetLife->alive; }

// Cycles count from 0, so a Yoyo runs forward on 0 and 2 and backward on 1 and 3.
bool Forward(const TweenRecord& r, int cycle) { return !(r.loopType == LoopType::Yoyo && cycle % 2 == 1); }

Vec4 Round(Vec4 v, uint8_t lanes) {
  for (int i = 0; i < lanes; ++i) v[i] = std::round(v[i]);
  return v;
}

}  // namespace

TweenSystem::TweenSystem(World& /*world*/) : _life(std::make_shared<LifeToken>()) {}

// Handles share this token, so clearing it makes them read inactive instead of following a
// dangling pointer.
TweenSystem::~TweenSystem() { _life->alive = false; }

// Reuses a freed slot if there is one. Fields not set here keep their defaults, which holds
// because FlushReleased resets a slot before it becomes free.
Tween TweenSystem::Create(TweenKind kind, const Object* target, float durationOrSpeed) {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<uint32_t>(_records.size());
    _records.emplace_back();
  }
  TweenRecord& r = _records[index];
  assert(!r.inUse);
  r.inUse = true;
  r.kind = kind;
  r.ease = _defaultEase;
  r.durationOrSpeed = durationOrSpeed;
  // Run compares this with the current frame, so the tween does not advance in the frame that made
  // it.
  r.bornFrame = Time::FrameCount();
  r.target = target;
  if (target) r.targetLife = target->Life();
  _order.push_back({index, r.generation});
  ++_activeCount;
  return Tween(this, _life, index, r.generation);
}

TweenRecord* TweenSystem::Get(const Tween& t) {
  return t._system == this ? Find(t._index, t._generation) : nullptr;
}

TweenRecord* TweenSystem::Find(uint32_t index, uint32_t generation) {
  if (index >= _records.size()) return nullptr;
  TweenRecord& r = _records[index];
  return (r.inUse && r.generation == generation) ? &r : nullptr;
}

// Unlike Find, this has a side effect: a tween whose target has died is released on the spot,
// without onKill.
TweenRecord* TweenSystem::Live(uint32_t index, uint32_t generation) {
  TweenRecord* r = Find(index, generation);
  if (r && TargetGone(*r)) {
    Release(index, true);
    return nullptr;
  }
  return r;
}

void TweenSystem::Run(Phase phase, float dt) {
  if (phase != Phase::Tween) return;
  const uint64_t frame = Time::FrameCount();
  // Tweens made by callbacks during this pass wait for the next frame; the
  // count is taken once so they are not visited.
  const size_t n = _order.size();
  for (size_t i = 0; i < n; ++i) {
    // Taken as a copy, because callbacks run by Step may append to _order.
    const Entry e = _order[i];
    TweenRecord* r = Live(e.index, e.generation);
    if (!r || r->paused || r->bornFrame == frame) continue;
    Step(e.index, e.generation, r->unscaled ? Time::UnscaledDeltaTime() : dt);
  }
  CompactOrder();
}

void TweenSystem::Step(uint32_t index, uint32_t generation, float dt) {
  TweenRecord& r = _records[index];
  if (!r.started) {
    if (r.delayLeft > 0) {
      r.delayLeft -= dt;
      if (r.delayLeft > kTimeSlack) return;
      // Time beyond the delay goes into the first cycle: with 0.1 s left and a step of 0.25 s, the
      // cycle begins 0.15 s in. If the delay ended within the slack, the remainder is negative and
      // becomes 0.
      dt = std::max(0.0f, -r.delayLeft);
      r.delayLeft = 0;
    }
    if (!Begin(index, generation, true)) return;
  }
  Advance(index, generation, dt);
}

// Fixes what the tween needs for its whole run: start value, resolved end value and duration.
// Returns false if the getter or onStart ended the tween, and the caller must then leave it alone.
bool TweenSystem::Begin(uint32_t index, uint32_t generation, bool withCallbacks) {
  TweenRecord& r = _records[index];
  switch (r.kind) {
    case TweenKind::Position: r.from = Vec4(r.transform->Position(), 0); break;
    case TweenKind::LocalPosition:
    case TweenKind::AnchoredPosition3D: r.from = Vec4(r.transform->LocalPosition(), 0); break;
    case TweenKind::AnchoredPosition: r.from = Vec4(r.rect->AnchoredPosition(), 0, 0); break;
    case TweenKind::LocalScale: r.from = Vec4(r.transform->LocalScale(), 0); break;
    case TweenKind::Rotation: r.qFrom = r.transform->Rotation(); break;
    case TweenKind::LocalRotation: r.qFrom = r.transform->LocalRotation(); break;
    case TweenKind::LookAt:
      r.qFrom = r.transform->Rotation();
      r.qTo = LookRotation(Vec3(r.to) - r.transform->Position(), r.lookUp);
      break;
    case TweenKind::Value:
      if (!r.hasFrom) {
        // The getter is caller code and may kill this tween. The depth count keeps the slot from
        // being reset while the getter stored in it is running.
        ++_callbackDepth;
        r.from = r.get();
        --_callbackDepth;
        if (_callbackDepth == 0) FlushReleased();
        if (!Find(index, generation)) return false;
      }
      break;
  }
  // A start of 10 and an offset of 5 give an end of 15. Punches are left out because their to
  // stays an offset, and LookAt because its end is a direction in the world.
  if (r.relative && !r.punch) {
    if (r.kind == TweenKind::Rotation || r.kind == TweenKind::LocalRotation) r.qTo = r.qFrom * r.qTo;
    else if (r.kind != TweenKind::LookAt) r.to = r.from + r.to;
  }
  r.duration = r.durationOrSpeed;
  // Must follow the relative step, since the distance is measured to the resolved end: 10 units at
  // speed 5 take 2 seconds. A speed of 0 or less gives no duration, so the cycle ends at once.
  if (r.speedBased && !r.punch) {
    const float distance = detail::IsRotationKind(r.kind) ? AngleBetween(r.qFrom, r.qTo) : glm::length(r.to - r.from);
    r.duration = r.durationOrSpeed > 0 ? distance / r.durationOrSpeed : 0;
  }
  // Set before onStart fires, so that a Complete called from that callback does not begin the
  // tween a second time.
  r.started = true;
  if (!withCallbacks) return true;
  return Fire(index, generation, &TweenRecord::onStart);
}

void TweenSystem::Advance(uint32_t index, uint32_t generation, float dt) {
  _records[index].elapsed += dt;
  // One long step can end several cycles. With a duration of 0.5 and elapsed at 1.1, an endless
  // tween ends two cycles and is left 0.1 s into the third, written at fraction 0.2.
  for (;;) {
    TweenRecord& r = _records[index];
    if (r.duration > kTimeSlack && r.elapsed + kTimeSlack < r.duration) {
      WriteAt(index, r.elapsed / r.duration);
      if (!Live(index, generation)) return;
      Fire(index, generation, &TweenRecord::onUpdate);
      return;
    }
    // Counted before the write, because WriteCycleEnd takes the direction from completedLoops - 1.
    ++r.completedLoops;
    WriteCycleEnd(index);
    if (!Live(index, generation)) return;
    if (r.loops >= 0 && r.completedLoops >= r.loops) {
      Finish(index, generation, true);
      return;
    }
    const bool instant = r.duration <= kTimeSlack;
    r.elapsed = instant ? 0 : std::max(0.0f, r.elapsed - r.duration);
    if (instant) {
      // A cycle of no length: one per frame, or an endless loop would never
      // give the frame back.
      if (Fire(index, generation, &TweenRecord::onUpdate)) Fire(index, generation, &TweenRecord::onStepComplete);
      return;
    }
    if (!Fire(index, generation, &TweenRecord::onStepComplete)) return;
  }
}

void TweenSystem::Finish(uint32_t index, uint32_t generation, bool withCallbacks) {
  if (withCallbacks) {
    // Any of these callbacks may kill the tween; Release has then already run, so the rest are
    // skipped.
    if (!Fire(index, generation, &TweenRecord::onUpdate)) return;
    if (!Fire(index, generation, &TweenRecord::onStepComplete)) return;
    if (!Fire(index, generation, &TweenRecord::onComplete)) return;
  }
  Release(index, !withCallbacks);
}

// Returns whether the tween was acted on, which is also true when a callback ended it on the way.
// Endless tweens have no last cycle and are refused.
bool TweenSystem::CompleteTween(uint32_t index, uint32_t generation, bool withCallbacks) {
  TweenRecord* r = Live(index, generation);
  if (!r || r->loops < 0) return false;
  if (!r->started) {
    r->delayLeft = 0;
    // A tween still waiting has no start value, resolved end or duration yet, so it must begin
    // before it can jump to its end.
    if (!Begin(index, generation, withCallbacks)) return true;
    r = &_records[index];
  }
  // Makes WriteCycleEnd use the direction of the last cycle: a Yoyo with 2 loops lands back on its
  // start value.
  r->completedLoops = r->loops;
  r->elapsed = r->duration;
  WriteCycleEnd(index);
  if (!Live(index, generation)) return true;
  Finish(index, generation, withCallbacks);
  return true;
}

bool TweenSystem::KillTween(uint32_t index, uint32_t generation, bool complete) {
  TweenRecord* r = Live(index, generation);
  if (!r) return false;
  if (complete && r->loops >= 0) return CompleteTween(index, generation, true);
  Release(index, false);
  return true;
}

void TweenSystem::Release(uint32_t index, bool silent) {
  TweenRecord& r = _records[index];
  if (!r.inUse) return;
  // Stale first, so a handle used from inside OnKill already reads inactive
  // and a second Kill does nothing.
  r.inUse = false;
  ++r.generation;
  --_activeCount;
  // The slot is not free yet. Its callbacks may be running at this moment, and resetting the
  // record would destroy them under their own feet.
  _released.push_back(index);
  if (!silent && r.onKill) {
    ++_callbackDepth;
    r.onKill();
    --_callbackDepth;
  }
  if (_callbackDepth == 0) FlushReleased();
}

// Runs the callback if one is set and returns whether the tween is still alive. A target destroyed
// by the callback counts as the end, because Live checks it.
bool TweenSystem::Fire(uint32_t index, uint32_t generation, Callback<void()> TweenRecord::*callback) {
  TweenRecord& r = _records[index];
  if (r.*callback) {
    ++_callbackDepth;
    (r.*callback)();
    --_callbackDepth;
    if (_callbackDepth == 0) FlushReleased();
  }
  return Live(index, generation) != nullptr;
}

void TweenSystem::FlushReleased() {
  for (uint32_t index : _released) {
    TweenRecord& r = _records[index];
    const uint32_t generation = r.generation;
    r = TweenRecord();
    // The generation survives the reset: a slot released from 7 goes on as 8, so old handles
    // holding 7 do not match the next tween.
    r.generation = generation;
    _free.push_back(index);
  }
  _released.clear();
}

void TweenSystem::CompactOrder() {
  _order.erase(std::remove_if(_order.begin(), _order.end(),
                              [this](const Entry& e) { return !Find(e.index, e.generation); }),
               _order.end());
}

void TweenSystem::WriteAt(uint32_t index, float cycleFraction) {
  TweenRecord& r = _records[index];
  // Flipping time before the easing makes a backward cycle retrace the forward one. At fraction
  // 0.25, OutQuad is read at 0.75 and gives 0.9375.
  const float t = Forward(r, r.completedLoops) ? cycleFraction : 1 - cycleFraction;
  const float eased = r.curve ? EvaluateEase(*r.curve, t) : EvaluateEase(r.ease, t, r.overshoot);
  WriteEased(r, eased);
}

void TweenSystem::WriteCycleEnd(uint32_t index) {
  TweenRecord& r = _records[index];
  const bool atEnd = Forward(r, r.completedLoops - 1);
  // A curve decides for itself where a cycle ends; otherwise land exactly
  // on the end value rather than wherever the easing's rounding puts it.
  if (r.curve) {
    WriteEased(r, EvaluateEase(*r.curve, atEnd ? 1.0f : 0.0f));
    return;
  }
  WriteEased(r, atEnd ? 1.0f : 0.0f);
}

void TweenSystem::WriteEased(TweenRecord& r, float eased) {
  if (detail::IsRotationKind(r.kind)) {
    Quat q;
    if (r.punch) {
      const float k = PunchOffset(eased, r.vibrato, r.elasticity);
      q = k == 0 ? r.qFrom : r.qFrom * QuatFromEuler(Vec3(r.to) * k);
    } else {
      // The exact ends skip the interpolation and its rounding. Values outside 0 to 1, as from
      // OutBack, swing past the end.
      q = eased == 0 ? r.qFrom : eased == 1 ? r.qTo : glm::slerp(r.qFrom, r.qTo, eased);
    }
    if (r.kind == TweenKind::LocalRotation) r.transform->SetLocalRotation(q);
    else r.transform->SetRotation(q);
    return;
  }
  Vec4 v;
  // At eased 1.1, a tween from 10 to 20 writes 21. A punch adds its scaled offset to the start, so
  // it ends on from.
  if (r.punch) v = r.from + r.to * PunchOffset(eased, r.vibrato, r.elasticity);
  else v = eased == 0 ? r.from : eased == 1 ? r.to : r.from + (r.to - r.from) * eased;
  if (r.snapping) v = Round(v, r.lanes);
  switch (r.kind) {
    case TweenKind::Position: r.transform->SetPosition(Vec3(v)); break;
    case TweenKind::LocalPosition: r.transform->SetLocalPosition(Vec3(v)); break;
    case TweenKind::AnchoredPosition: r.rect->SetAnchoredPosition(Vec2(v)); break;
    case TweenKind::AnchoredPosition3D: r.rect->SetAnchoredPosition3D(Vec3(v)); break;
    case TweenKind::LocalScale: r.transform->SetLocalScale(Vec3(v)); break;
    case TweenKind::Value:
      // The setter may kill this tween, after which r may be a reset record; callers check with
      // Live before going on.
      ++_callbackDepth;
      r.set(v);
      --_callbackDepth;
      if (_callbackDepth == 0) FlushReleased();
      break;
    default: break;
  }
}

// Callbacks may make or kill tweens while these walk the list: new tweens
// are only appended (and not visited), and the list is compacted only by Run.
int TweenSystem::Kill(const Object& target, bool complete) {
  int count = 0;
  const size_t n = _order.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry e = _order[i];
    TweenRecord* r = Find(e.index, e.generation);
    if (r && r->target == &target && KillTween(e.index, e.generation, complete)) ++count;
  }
  return count;
}

int TweenSystem::Complete(const Object& target, bool withCallbacks) {
  int count = 0;
  const size_t n = _order.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry e = _order[i];
    TweenRecord* r = Find(e.index, e.generation);
    // Endless tweens are refused by CompleteTween, so they are not counted.
    if (r && r->target == &target && CompleteTween(e.index, e.generation, withCallbacks)) ++count;
  }
  return count;
}

void TweenSystem::KillAll() {
  const size_t n = _order.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry e = _order[i];
    // onKill runs here, and tweens it makes survive, being past n. Dead entries stay in _order
    // until Run compacts it.
    if (Find(e.index, e.generation)) Release(e.index, false);
  }
}

bool TweenSystem::IsTweening(const Object& target) const {
  for (const Entry& e : _order) {
    const TweenRecord& r = _records[e.index];
    // Being const, this cannot release a tween whose target died, so it tests for that itself.
    // Paused and delayed tweens count.
    if (r.inUse && r.generation == e.generation && r.target == &target && !TargetGone(r)) return true;
  }
  return false;
}

// Includes tweens whose target has died but which have not been released yet.
int TweenSystem::ActiveCount() const { return _activeCount; }

}  // namespace sb
