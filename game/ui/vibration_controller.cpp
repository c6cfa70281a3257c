/*
 * Keeps a copy of the switch in memory: IsEnabled and Toggle reload it from prefs on each call,
 * while the pulses load it once.
 */
#include "game/ui/vibration_controller.h"

#include "engine/services/haptics.h"
#include "game/ui/stored_switch.h"

namespace game {

void VibrationController::LoadCurrentState() {
  _loaded = true;
  _isEnabled = LoadStoredSwitch(kStateKey, true);
}

void VibrationController::SaveCurrentState() { SaveStoredSwitch(kStateKey, _isEnabled); }

bool VibrationController::IsEnabled() {
  LoadCurrentState();
  return _isEnabled;
}

void VibrationController::Toggle() {
  // The flip has to start from the stored value, since _isEnabled is false before the first load.
  LoadCurrentState();
  _isEnabled = !_isEnabled;
  SaveCurrentState();
}

void VibrationController::PlayDamagedVibration() {
  EnsureLoaded();
  if (_isEnabled) sb::Haptics::PlayLightImpact();
}

void VibrationController::PlayDiedVibration() {
  EnsureLoaded();
  if (_isEnabled) sb::Haptics::PlayMediumImpact();
}

}  // namespace game
