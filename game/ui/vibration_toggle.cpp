/*
 * Shows the haptics switch as one of two sprites. It keeps no copy of the state: after a flip the
 * controller is asked again.
 */
#include "game/ui/vibration_toggle.h"

#include "engine/ui/image.h"
#include "game/ui/vibration_controller.h"

namespace game {

void VibrationToggle::PrintCurrentState() {
  // The switch is read before the image is tested, so a missing key is stored even when there is
  // no image to change.
  sb::Sprite* sprite = VibrationController::IsEnabled() ? _enabledSprite.Get() : _disabledSprite.Get();
  if (_stateImage) _stateImage->SetSprite(sprite);
}

void VibrationToggle::Toggle() {
  VibrationController::Toggle();
  PrintCurrentState();
}

void VibrationToggle::Reflect(sb::TypeBuilder<VibrationToggle>& t) {
  t.Field("_stateImage", &VibrationToggle::_stateImage)
      .Field("_enabledSprite", &VibrationToggle::_enabledSprite)
      .Field("_disabledSprite", &VibrationToggle::_disabledSprite)
      .Method("Toggle", &VibrationToggle::Toggle)
      .Method("PrintCurrentState", &VibrationToggle::PrintCurrentState);
}

}  // namespace game
