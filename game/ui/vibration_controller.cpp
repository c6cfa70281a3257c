#include "game/ui/vibration_controller.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "engine/services/haptics.h"
#include "engine/services/prefs.h"

namespace game {

namespace {

// Boolean text with letter case and surrounding blanks ignored.
std::optional<bool> ParseBool(std::string text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

void VibrationController::LoadCurrentState() {
  // The game only ever writes "True" or "False"; anything else is treated as
  // a lost setting and reset to the default rather than failing every read.
  std::optional<bool> stored;
  if (sb::Prefs::HasKey(kStateKey)) stored = ParseBool(sb::Prefs::GetString(kStateKey));
  if (!stored) {
    _isEnabled = true;
    SaveCurrentState();
    return;
  }
  _isEnabled = *stored;
}

void VibrationController::SaveCurrentState() { sb::Prefs::SetString(kStateKey, _isEnabled ? "True" : "False"); }

bool VibrationController::IsEnabled() {
  LoadCurrentState();
  return _isEnabled;
}

void VibrationController::Toggle() {
  LoadCurrentState();
  _isEnabled = !_isEnabled;
  SaveCurrentState();
}

void VibrationController::PlayDamagedVibration() {
  if (_isEnabled) sb::Haptics::PlayLightImpact();
}

void VibrationController::PlayDiedVibration() {
  if (_isEnabled) sb::Haptics::PlayMediumImpact();
}

}  // namespace game
