#pragma once
// Gradient (colour over 0..1) and AnimationCurve (a float over time, cubic
// Hermite between keys), as authored in content files.

#include <vector>

#include "engine/math/math.h"

namespace sb {

class Gradient {
 public:
  struct ColorKey {
    float time;
    Vec3 color;
  };
  struct AlphaKey {
    float time;
    float alpha;
  };
  Gradient() = default;
  Gradient(Color a, Color b);  // a at 0, b at 1
  Color Evaluate(float t) const;
  std::vector<ColorKey> colorKeys;  // sorted by time
  std::vector<AlphaKey> alphaKeys;
};

class AnimationCurve {
 public:
  struct Key {
    float time, value, inTangent = 0, outTangent = 0;
  };
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Key> keys) : keys(std::move(keys)) {}
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float value) { return AnimationCurve({{0, value}}); }
  // Clamped outside the first and last key; 0 with no keys.
  float Evaluate(float t) const;
  bool Empty() const { return keys.empty(); }
  float Duration() const { return keys.empty() ? 0 : keys.back().time - keys.front().time; }
  std::vector<Key> keys;  // sorted by time
};

}  // namespace sb
