#pragma once
// SettingsPanel: the settings screen, opened from the menu and from the
// pause screen. Show switches its object on and shows every setting as
// stored; Hide switches it off. Each control saves its setting and applies
// it at once (PlayerSettings): the two volume sliders (0..100) as they are
// dragged, and the buttons bound to CycleJoystick, TogglePalette,
// ToggleTextSize and ToggleReduceMotion. The sound and haptics switches are
// their own toggles (SoundToggle, VibrationToggle) on the same panel.
//
// In a level it closes itself when the run resumes (the Escape key can
// resume a run under it).

#include <string>

#include "engine/data/registry.h"
#include "game/ui/ui_element.h"

namespace sb {
class Label;
class Slider;
}  // namespace sb

namespace game {

class SettingsPanel : public UIElement {
 public:
  using UIElement::Hide;
  using UIElement::Show;

  // Switches the screen on, shows the stored settings, then calls callback.
  void Show(Action callback) override;
  // Switches the screen off, then calls callback.
  void Hide(Action callback) override;

  // Floating, fixed left, fixed right, and round again.
  void CycleJoystick();
  void TogglePalette();
  void ToggleTextSize();
  void ToggleReduceMotion();
  // Every control and value text as stored.
  void PrintCurrentState();

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<SettingsPanel>& t);

 private:
  void OnEffectsVolumeChanged(float value);
  void OnMusicVolumeChanged(float value);

  sb::Ref<sb::Slider> _effectsSlider;
  sb::Ref<sb::Label> _effectsValue;
  sb::Ref<sb::Slider> _musicSlider;
  sb::Ref<sb::Label> _musicValue;
  sb::Ref<sb::Label> _joystickValue;
  sb::Ref<sb::Label> _paletteValue;
  sb::Ref<sb::Label> _textSizeValue;
  sb::Ref<sb::Label> _reduceMotionValue;

  std::string _floatingText = "FLOATING";
  std::string _leftText = "FIXED LEFT";
  std::string _rightText = "FIXED RIGHT";
  std::string _defaultPaletteText = "STANDARD";
  std::string _colorBlindPaletteText = "COLOUR-BLIND";
  std::string _normalTextText = "NORMAL";
  std::string _largeTextText = "LARGE";
  std::string _onText = "ON";
  std::string _offText = "OFF";
};

}  // namespace game
