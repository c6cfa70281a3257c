#pragma once
// VibrationToggle: the button that shows and flips the haptics switch.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Image;
class Sprite;
}

namespace game {

class VibrationToggle : public sb::Component {
 public:
  // The picture for the switch as stored.
  void PrintCurrentState();
  // Flips the switch and shows it; bound to the button's tap.
  void Toggle();

  void OnFirstFrame() override { PrintCurrentState(); }

  static void Reflect(sb::TypeBuilder<VibrationToggle>& t);

 private:
  sb::Ref<sb::Image> _stateImage;
  sb::Ref<sb::Sprite> _enabledSprite;
  sb::Ref<sb::Sprite> _disabledSprite;
};

}  // namespace game
