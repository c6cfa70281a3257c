#pragma once
// WallClock: the date and time of the world outside the game, in seconds
// since the Unix epoch. Unlike Time it keeps running while the game is
// paused, in the background, or stepped faster than real time headless.
// Tests set it by hand. Main thread only.

#include <chrono>
#include <optional>

namespace sb {

class WallClock {
 public:
  static double Now() {
    if (_fixed) return *_fixed;
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  // Freezes the clock at seconds (tests); Advance moves it on.
  static void Set(double seconds) { _fixed = seconds; }
  static void Advance(double seconds) { _fixed = Now() + seconds; }
  // Back to the system clock.
  static void Reset() { _fixed.reset(); }

 private:
  static inline std::optional<double> _fixed;
};

}  // namespace sb
