/*
 * Turns a point in normalised time into the fraction of a tween's change, by formula or by a
 * caller's curve, and spells the easings' names. Both evaluators clamp t first; the formula one
 * then answers the two ends directly and switches on the easing. The power families share InPow,
 * OutPow and InOutPow, and the three bounces are built from OutBounce. Nothing here keeps state
 * between calls.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/curves.h"
#include "engine/math/math.h"

namespace sb {

namespace {

// Elastic: a sine of this period (in normalised time) under an exponential
// envelope; the in-out form stretches it by 1.5 so each half still rings
// about as often as the one-sided forms.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = kElasticPeriod * 1.5f;

// Four parabolas of equal steepness. n is d squared, so the first reaches 1 at t = 1/d; the later
// ones are centred on their low points and touch 1 at their edges. The second dips to 0.75 at t =
// 1.5/d and is back at 1 at 2/d, since n * (0.5/d)^2 = 0.25.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Pow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
float InOutPow(float t, int n) {
  return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot) {
  t = Clamp01(t);
  // The exact ends matter more than the formulas' rounding there: a tween
  // must land on its target, and Expo/Elastic never reach it by themselves.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
    case Ease::Curve: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const float k = s * 1.525f;
      return t < 0.5f ? (4 * t * t * ((k + 1) * 2 * t - k)) / 2
                      : ((2 * t - 2) * (2 * t - 2) * ((k + 1) * (2 * t - 2) + k) + 2) / 2;
    }
    case Ease::InElastic: {
      // The quarter-period shift puts the sine at -1 where the envelope is 1, so the formula runs
      // into 1 at t = 1 without a jump.
      const float shift = kElasticPeriod / 4;
      return -std::exp2(10 * t - 10) * std::sin((t - 1 - shift) * 2 * kPi / kElasticPeriod);
    }
    case Ease::OutElastic: {
      const float shift = kElasticPeriod / 4;
      return std::exp2(-10 * t) * std::sin((t - shift) * 2 * kPi / kElasticPeriod) + 1;
    }
    case Ease::InOutElastic: {
      const float shift = kElasticInOutPeriod / 4;
      const float u = 2 * t - 1;
      const float wave = std::sin((u - shift) * 2 * kPi / kElasticInOutPeriod);
      return u < 0 ? -0.5f * std::exp2(10 * u) * wave : 0.5f * std::exp2(-10 * u) * wave + 1;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached by a value outside the enum, which then reads as Linear.
  return t;
}

float EvaluateEase(const AnimationCurve& curve, float t) {
  t = Clamp01(t);
  // front() needs at least one key, so the empty case has to leave first.
  if (curve.Empty()) return t;
  const float first = curve.keys.front().time;
  // With the first key at 2 and a Duration of 4, t = 0.25 samples the curve at 3.
  return curve.Evaluate(first + t * curve.Duration());
}

const char* EaseName(Ease ease) {
  // Indexed by the enum's value, so the order must match Ease: OutQuad is 5 in both. A new easing
  // needs its name at the same place.
  static const char* const kNames[] = {
      "Linear",
      "InSine", "OutSine", "InOutSine",
      "InQuad", "OutQuad", "InOutQuad",
      "InCubic", "OutCubic", "InOutCubic",
      "InQuart", "OutQuart", "InOutQuart",
      "InQuint", "OutQuint", "InOutQuint",
      "InExpo", "OutExpo", "InOutExpo",
      "InCirc", "OutCirc", "InOutCirc",
      "InBack", "OutBack", "InOutBack",
      "InElastic", "OutElastic", "InOutElastic",
      "InBounce", "OutBounce", "InOutBounce",
      "Curve",
  };
  const auto i = static_cast<size_t>(ease);
  return i < std::size(kNames) ? kNames[i] : "?";
}

}  // namespace sb
