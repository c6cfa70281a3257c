#pragma once
// VibrationController: the process-wide haptics switch, persisted as
// "vibration_state" ("True" or "False"; a missing key means on). The switch
// is loaded the first time anything asks: IsEnabled, Toggle, or the first
// pulse of a process that never showed the menu's toggle (a run started
// straight into a level). After that the pulses only read what is in memory.

#include <string_view>

namespace game {

class VibrationController {
 public:
  static constexpr std::string_view kStateKey = "vibration_state";

  // Reads the stored switch; a missing key (or a text that is no boolean)
  // becomes "True" and is stored so.
  static void LoadCurrentState();
  // Stores the switch as "True" or "False".
  static void SaveCurrentState();
  // Loads, then answers.
  static bool IsEnabled();
  // Loads, flips and stores.
  static void Toggle();
  // A light impact, if the switch is on (an ability hit pushes back).
  static void PlayDamagedVibration();
  // A medium impact, if the switch is on (an enemy's death).
  static void PlayDiedVibration();
  // A medium impact, if the switch is on (the hero is hurt).
  static void PlayHurtVibration() { PlayDiedVibration(); }

  // Forgets the loaded state, as a fresh process would (tests).
  static void ResetForTests() {
    _isEnabled = false;
    _loaded = false;
  }

 private:
  // The pulses load once; later they trust memory, which Toggle keeps true.
  static void EnsureLoaded() {
    if (!_loaded) LoadCurrentState();
  }

  static inline bool _isEnabled = false;
  static inline bool _loaded = false;
};

}  // namespace game
