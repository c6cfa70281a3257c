#pragma once
// TweenSystem: the world-wide pool of running tweens, stepped once per frame
// in Phase::Tween. Reached with world.GetSystem<TweenSystem>(); game code
// normally goes through the Tweens:: functions and Tween handles (tween.h).

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/tween/detail/tween_record.h"
#include "engine/tween/tween.h"

namespace sb {

class World;

class TweenSystem : public System {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Advances every tween by dt (scaled) or the unscaled frame time.
  void Run(Phase phase, float dt) override;

  // The tweens on target (see Tweens::Kill, Tweens::Complete). Return how
  // many were affected.
  int Kill(const Object& target, bool complete = false);
  int Complete(const Object& target, bool withCallbacks = false);
  // Kills every tween, with OnKill; for scene tools and tests.
  void KillAll();
  bool IsTweening(const Object& target) const;
  // Tweens not yet completed or killed.
  int ActiveCount() const;

  // The easing of tweens that name none (kDefaultEase unless changed).
  Ease DefaultEase() const { return _defaultEase; }
  void SetDefaultEase(Ease ease) { _defaultEase = ease; }

  // A fresh tween of the given kind, born this frame. The caller fills in
  // what to animate before the next step. For the Tweens:: functions.
  Tween Create(detail::TweenKind kind, const Object* target, float durationOrSpeed);
  detail::TweenRecord* Get(const Tween& t);

 private:
  friend class Tween;
  struct Entry {
    uint32_t index, generation;
  };

  detail::TweenRecord* Find(uint32_t index, uint32_t generation);
  // Null, and the tween released without callbacks, once its target is gone.
  detail::TweenRecord* Live(uint32_t index, uint32_t generation);
  void Step(uint32_t index, uint32_t generation, float dt);
  bool Begin(uint32_t index, uint32_t generation, bool withCallbacks);
  void Advance(uint32_t index, uint32_t generation, float dt);
  void Finish(uint32_t index, uint32_t generation, bool withCallbacks);
  bool CompleteTween(uint32_t index, uint32_t generation, bool withCallbacks);
  bool KillTween(uint32_t index, uint32_t generation, bool complete);
  // silent: without OnKill (target destroyed, completed without callbacks).
  void Release(uint32_t index, bool silent);
  // Runs a callback of the tween; false when the tween did not survive it.
  bool Fire(uint32_t index, uint32_t generation, Callback<void()> detail::TweenRecord::*callback);
  void WriteAt(uint32_t index, float cycleFraction);
  void WriteCycleEnd(uint32_t index);
  void WriteEased(detail::TweenRecord& r, float eased);
  void FlushReleased();
  void CompactOrder();

  std::shared_ptr<LifeToken> _life;
  // A deque keeps records in place while callbacks make new tweens.
  std::deque<detail::TweenRecord> _records;
  std::vector<uint32_t> _free;
  // Released during a callback: their functions may be running, so the
  // slots are cleared and reused only once no callback is.
  std::vector<uint32_t> _released;
  // Live tweens in the order they were made, which is the order they step
  // in, so the newest of two tweens on one value has the last word.
  std::vector<Entry> _order;
  int _callbackDepth = 0;
  int _activeCount = 0;
  Ease _defaultEase = kDefaultEase;
};

}  // namespace sb
