/*
 * Both evaluators search sorted keys for the segment holding t and keep the end values outside the
 * range, a Gradient blending colour and alpha as separate linear tracks and an AnimationCurve
 * joining its keys with cubics.
 */
#include "engine/math/curves.h"

namespace sb {

Gradient::Gradient(Color a, Color b) {
  colorKeys = {{0, {a.r, a.g, a.b}}, {1, {b.r, b.g, b.b}}};
  alphaKeys = {{0, a.a}, {1, b.a}};
}

template <class K, class V, class Get>
static V Sample(const std::vector<K>& keys, float t, V fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const K& a = keys[i - 1];
      const K& b = keys[i];
      float span = b.time - a.time;
      float u = span > 0 ? (t - a.time) / span : 1.0f;
      return get(a) + (get(b) - get(a)) * u;
    }
  }
  // With sorted keys only a NaN t gets here, because it fails every comparison above.
  return get(keys.back());
}

Color Gradient::Evaluate(float t) const {
  Vec3 c = Sample(colorKeys, t, Vec3(1), [](const ColorKey& k) { return k.color; });
  float a = Sample(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return {c.x, c.y, c.z, a};
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at the same time would divide by zero, so the slope is 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t > b.time) continue;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float u = (t - a.time) / dt;
    float u2 = u * u, u3 = u2 * u;
    // Tangents are slopes per unit of time while u runs 0..1, hence the factor dt. Linear(0, 0, 2,
    // 4) at t = 1 gives 0.125 * 2 * 2 + 0.5 * 4 - 0.125 * 2 * 2 = 2.
    float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
  }
  return keys.back().value;
}

}  // namespace sb
