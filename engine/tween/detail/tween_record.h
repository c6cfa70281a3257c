#pragma once
// The pooled state of one tween. Internal to the tween module: game code
// holds a Tween handle and never sees this.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/callback.h"
#include "engine/math/curves.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace sb {

class Object;
class Transform;
class RectTransform;
struct LifeToken;

namespace detail {

// What a tween writes. Transform kinds read and write the transform
// directly; Value goes through a getter/setter pair.
enum class TweenKind : uint8_t {
  Position,
  LocalPosition,
  AnchoredPosition,    // xy of a RectTransform's anchored position, z kept
  AnchoredPosition3D,
  Rotation,
  LocalRotation,
  LookAt,              // world rotation toward a point, resolved at the start
  LocalScale,
  Value,
};

// Linear kinds interpolate a Vec4 (the unused lanes stay 0); rotation kinds
// slerp quaternions.
inline bool IsRotationKind(TweenKind k) {
  return k == TweenKind::Rotation || k == TweenKind::LocalRotation || k == TweenKind::LookAt;
}

struct TweenRecord {
  uint32_t generation = 1;
  bool inUse = false;
  bool started = false;   // start values captured (the delay is over)
  bool paused = false;
  bool unscaled = false;
  bool speedBased = false;
  bool relative = false;
  bool snapping = false;
  bool punch = false;     // `to` is the punch offset and the tween ends where it began
  bool integer = false;   // Value tweens of whole numbers
  TweenKind kind = TweenKind::Value;
  uint8_t lanes = 4;      // how many Vec4 lanes a Value tween uses

  Ease ease = kDefaultEase;
  float overshoot = kBackOvershoot;
  std::shared_ptr<const AnimationCurve> curve;

  LoopType loopType = LoopType::Restart;
  int loops = 1;           // -1: forever
  int completedLoops = 0;

  float delayLeft = 0;     // seconds of delay still to run
  float durationOrSpeed = 0;
  float duration = 0;      // seconds per cycle, resolved at the start for speed-based tweens
  float elapsed = 0;       // seconds into the current cycle
  uint64_t bornFrame = 0;  // tweens do not advance in the frame that made them

  const Object* target = nullptr;
  std::shared_ptr<LifeToken> targetLife;
  Transform* transform = nullptr;
  RectTransform* rect = nullptr;

  Vec4 from{0}, to{0};
  bool hasFrom = false;    // `from` given by the caller, not read at the start
  Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
  Vec3 lookUp{0, 1, 0};
  int vibrato = 10;
  float elasticity = 1;

  std::function<Vec4()> get;
  std::function<void(const Vec4&)> set;

  Callback<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
};

}  // namespace detail
}  // namespace sb
