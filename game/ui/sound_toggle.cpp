/*
 * Shows the shared sound switch on a label and flips it on a tap or key press. Toggles stay in
 * step by comparing the controller's change count with the one they last printed.
 */
#include "game/ui/sound_toggle.h"

#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "game/ui/sound_controller.h"

namespace game {

void SoundToggle::PrintCurrentState() {
  // Marks the current flip as shown, so OnUpdate stays idle until the next one.
  _shownChanges = SoundController::Changes();
  const bool enabled = SoundController::IsEnabled();
  if (_stateLabel) _stateLabel->SetText(enabled ? _enabledText : _disabledText);
}

void SoundToggle::Toggle() {
  SoundController::Toggle();
  PrintCurrentState();
}

void SoundToggle::OnUpdate() {
  if (_developerKey && GetWorld().GetInput().KeyPressed(sb::Key::S)) Toggle();
  // After this toggle's own flip the counts already match, so nothing is printed twice.
  if (_shownChanges != SoundController::Changes()) PrintCurrentState();
}

void SoundToggle::Reflect(sb::TypeBuilder<SoundToggle>& t) {
  t.Field("_stateLabel", &SoundToggle::_stateLabel)
      .Field("_enabledText", &SoundToggle::_enabledText)
      .Field("_disabledText", &SoundToggle::_disabledText)
      .Field("_developerKey", &SoundToggle::_developerKey)
      .Method("Toggle", &SoundToggle::Toggle)
      .Method("PrintCurrentState", &SoundToggle::PrintCurrentState);
}

}  // namespace game
