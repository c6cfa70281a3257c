#pragma once
// GameplayCanvas: the screen shown during play, with the pause button.
// Show switches the screen on at once and lets the button animate in; Hide
// lets the button animate out and switches the screen off when it is gone.

#include "game/ui/ui_element.h"

namespace game {

class GameplayCanvas : public UIElement {
 public:
  using UIElement::Hide;
  using UIElement::Show;

  // Activates the object, starts the button's Show, then callback and
  // Showed at once.
  void Show(Action callback) override;
  // The button's Hide; when it ends: callback, Hid, then the object is
  // deactivated.
  void Hide(Action callback) override;

  void SetPauseButton(UIElement* button) { _pauseButton.Reset(button); }

  static void Reflect(sb::TypeBuilder<GameplayCanvas>& t);

 private:
  sb::Ref<UIElement> _pauseButton;
};

}  // namespace game
