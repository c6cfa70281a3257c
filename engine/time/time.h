#pragma once
// Frame time and the process-wide time scale, and the process-wide random
// generator. Both are the game's own globals: the time scale survives scene
// loads, and one seeded generator gives the same draws on every machine.

#include <cstdint>

#include "engine/math/math.h"

namespace sb {

class Time {
 public:
  // Seconds of the current frame, scaled by TimeScale.
  static float DeltaTime() { return _inFixed ? FixedDeltaTime() : _delta; }
  static float UnscaledDeltaTime() { return _unscaledDelta; }
  // Seconds since the world started, scaled and unscaled.
  static double TimeSinceStart() { return _time; }
  static double UnscaledTimeSinceStart() { return _unscaledTime; }
  static float TimeScale() { return _timeScale; }
  // Negative scales are clamped to 0.
  static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  static constexpr float FixedDeltaTime() { return 0.02f; }
  // Frames stepped since the world started.
  static uint64_t FrameCount() { return _frame; }

  // The world's clock: advances one frame by an unscaled delta.
  static void BeginFrame(float unscaledDelta);
  // Back to time 0, frame 0 (a new world); the time scale is left alone.
  static void ResetClock();
  // Inside fixed steps DeltaTime reads the fixed step.
  static void SetInFixedStep(bool inFixed) { _inFixed = inFixed; }

 private:
  static inline float _delta = 0, _unscaledDelta = 0, _timeScale = 1;
  static inline double _time = 0, _unscaledTime = 0;
  static inline uint64_t _frame = 0;
  static inline bool _inFixed = false;
};

class Random {
 public:
  static void InitState(uint32_t seed);
  // Uniform on [0, 1], both ends possible.
  static float Value();
  // Uniform integer on [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Uniform on [min, max].
  static float Range(float min, float max);
  // A uniformly distributed direction of length 1.
  static Vec3 OnUnitSphere();
  static Vec3 InsideUnitSphere();
  static uint32_t NextU32();

 private:
  static inline uint64_t _s[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};
};

}  // namespace sb
