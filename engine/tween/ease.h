#pragma once
// Easings: functions of normalised time t in [0, 1] that return the fraction
// of the change applied at t. Every easing maps 0 to 0 and 1 to 1; Back and
// Elastic leave [0, 1] in between (overshoot), which is their point.

#include <cstdint>

namespace sb {

class AnimationCurve;

// The standard Penner set. Curve means "use the tween's AnimationCurve";
// it is set by Tween::SetEase(const AnimationCurve&) and is not evaluated by
// EvaluateEase.
enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Curve,
};

// How far the Back easings pull back or overshoot (about 10%).
constexpr float kBackOvershoot = 1.70158f;

// The easing used when a tween names none; a project-wide choice.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Fraction of the change at normalised time t (clamped to [0, 1]).
// overshoot only affects the Back family. Ease::Curve reads as Linear.
float EvaluateEase(Ease ease, float t, float overshoot = kBackOvershoot);

// A curve used as an easing: its keys span [first key time, last key time],
// which is stretched over [0, 1]. An empty curve reads as Linear.
float EvaluateEase(const AnimationCurve& curve, float t);

// The easing's name as content files spell it ("OutQuad"); "?" when out of range.
const char* EaseName(Ease ease);

}  // namespace sb
