#pragma once
// SoundController: the process-wide sound switch, persisted as
// "sound_state" ("True" or "False"; a missing key means on) and applied to
// the audio output at once. Off silences every effect and the music without
// stopping them, so switching back on picks up where they are.

#include <string_view>

namespace game {

class SoundController {
 public:
  static constexpr std::string_view kStateKey = "sound_state";

  // Reads the stored switch (storing "True" when there is none) and applies it.
  static void LoadCurrentState();
  // Loads, then answers.
  static bool IsEnabled();
  // Loads, flips, stores and applies.
  static void Toggle();
  // Counts the flips of this process, so every button that shows the
  // switch (the pause panel's, while the S key flips it) can tell it changed.
  static unsigned Changes() { return _changes; }

 private:
  static inline unsigned _changes = 0;
};

}  // namespace game
