#pragma once
// PausePanel: the pause screen's pop-up. Grows to full size on Show and
// shrinks to nothing on Hide over _scaleDuration seconds of unscaled time,
// so it plays while the game stands at time scale 0; then runs the
// callback. Raises neither Showed nor Hid.

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/ui/ui_element.h"

namespace game {

class PausePanel : public UIElement {
 public:
  using UIElement::Hide;
  using UIElement::Show;

  void Show(Action callback) override;
  void Hide(Action callback) override;

  void SetScaleDuration(float seconds) { _scaleDuration = seconds; }
  void SetEase(sb::Ease ease) { _ease = ease; }

  static void Reflect(sb::TypeBuilder<PausePanel>& t);

 private:
  void ScaleTo(float scale, Action callback);

  float _scaleDuration = 0.5f;
  sb::Ease _ease = sb::Ease::OutBack;
  sb::Tween _tween;
};

}  // namespace game
