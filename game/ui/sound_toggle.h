#pragma once
// SoundToggle: the button that shows and flips the sound switch, and, with
// _developerKey set, the S key that flips it too (one per scene has it).
// Every toggle shows a flip made elsewhere (the S key while the pause panel
// is up) on the next frame.

#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Label;
}

namespace game {

class SoundToggle : public sb::Component {
 public:
  // The label's text for the switch as stored.
  void PrintCurrentState();
  // Flips the switch and shows it; bound to the button's tap.
  void Toggle();

  void OnFirstFrame() override { PrintCurrentState(); }
  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<SoundToggle>& t);

 private:
  sb::Ref<sb::Label> _stateLabel;
  std::string _enabledText = "SOUND ON";
  std::string _disabledText = "SOUND OFF";
  bool _developerKey = false;
  unsigned _shownChanges = 0;
};

}  // namespace game
