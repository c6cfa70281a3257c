/*
 * Steps the frame clock and produces random numbers, both in static state. Every random helper
 * draws from NextU32, so adding or removing one draw shifts all later results for a seed. The
 * clock never touches the generator.
 */
#include "engine/time/time.h"

namespace sb {

void Time::BeginFrame(float unscaledDelta) {
  _unscaledDelta = unscaledDelta;
  // The scale is read here, so changing it mid-frame affects the delta from the next frame.
  _delta = unscaledDelta * _timeScale;
  _unscaledTime += unscaledDelta;
  _time += _delta;
  ++_frame;
}

void Time::ResetClock() {
  _delta = _unscaledDelta = 0;
  _time = _unscaledTime = 0;
  _frame = 0;
}

// xorshift128+ seeded through splitmix64: tiny, fast and identical on every
// platform, unlike the standard library's distributions.
static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::InitState(uint32_t seed) {
  uint64_t x = seed;
  // SplitMix advances x, so the two words differ and cannot both be zero, a state xorshift never
  // leaves.
  _s[0] = SplitMix(x);
  _s[1] = SplitMix(x);
}

uint32_t Random::NextU32() {
  uint64_t s1 = _s[0];
  const uint64_t s0 = _s[1];
  _s[0] = s0;
  s1 ^= s1 << 23;
  _s[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<uint32_t>((_s[1] + s0) >> 32);
}

float Random::Value() {
  // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

int Random::Range(int min, int maxExclusive) {
  // An empty range consumes no draw.
  if (maxExclusive <= min) return min;
  // Widened because max - min can overflow int. For (-2, 3) the span is 5, and a draw of 7 gives
  // 0.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<int64_t>(min) + NextU32() % span);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vec3 Random::OnUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float phi = Range(0.0f, 2.0f * kPi);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Volume grows with the radius cubed, hence the cube root: 0.125 becomes radius 0.5.
Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

}  // namespace sb
