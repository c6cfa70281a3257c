#pragma once
// PauseCanvas: the pause screen. Show switches it on and lets its panel
// grow from nothing; Hide lets the panel shrink and switches the screen off
// once it has. Showed and Hid report the end of the panel's animation.

#include "game/ui/ui_element.h"

namespace game {

class PauseCanvas : public UIElement {
 public:
  using UIElement::Hide;
  using UIElement::Show;

  // The pause screen is driven without callbacks; one given is not called.
  void Show(Action callback) override;
  void Hide(Action callback) override;

  void SetPausePanel(UIElement* panel) { _pausePanel.Reset(panel); }

  static void Reflect(sb::TypeBuilder<PauseCanvas>& t);

 private:
  sb::Ref<UIElement> _pausePanel;
};

}  // namespace game
