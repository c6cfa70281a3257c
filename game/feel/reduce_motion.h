#pragma once
// ReduceMotion: the player's "reduce motion" setting, kept in prefs as
// "reduce_motion" ("True" or "False"; a missing key means off). With it on,
// the fight's feel effects keep to what does not move the picture: no
// camera shake, no hit-stop, softer flashes, a fainter hurt vignette and
// no flying coins or bursts.
//
// Read through prefs, never written here (the settings panel owns the key).
// The answer is kept for half a second of real time, so a switch flipped in
// a settings panel shows at once while a crowd's hits cost one look-up a
// half-second, not one each.

#include <string_view>

namespace game {

class ReduceMotion {
 public:
  static constexpr std::string_view kKey = "reduce_motion";
  static constexpr double kRereadSeconds = 0.5;  // unscaled

  static bool IsOn();
  // Forgets the kept answer, so the next IsOn reads prefs (tests, a new store).
  static void Forget() { _readAt = -1; }

 private:
  static inline bool _on = false;
  static inline double _readAt = -1;
};

}  // namespace game
