#pragma once
// PositionTweener: slides its own rectangle between a shown and a hidden
// anchored position (canvas units). Only animates: the object's active
// state is left to its owner. Reports the end of each move through the
// callback of that call, then Showed or Hid.
//
// A new Show or Hide stops the move under way without its callback: a
// hide overtaken by a show must not run its completion (the gameplay
// screen switches itself off there) after the show has started.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_element.h"

namespace game {

class PositionTweener : public UIElement {
 public:
  using UIElement::Hide;
  using UIElement::Show;

  void Show(Action callback) override;
  void Hide(Action callback) override;

  void OnCreate() override;

  void SetRealtime(bool realtime) { _isRealtime = realtime; }
  void SetShowed(sb::Vec3 position, float seconds, sb::Ease ease = sb::Ease::OutBack);
  void SetHidden(sb::Vec3 position, float seconds, sb::Ease ease = sb::Ease::InBack);

  static void Reflect(sb::TypeBuilder<PositionTweener>& t);

 private:
  void MoveTo(sb::Vec3 target, float seconds, sb::Ease ease, Action callback, bool showing);

  bool _isRealtime = false;
  sb::Vec3 _showedPosition{0};
  float _showDuration = 0.3f;
  sb::Ease _showEase = sb::Ease::OutBack;
  sb::Vec3 _hiddenPosition{0};
  float _hideDuration = 0.3f;
  sb::Ease _hideEase = sb::Ease::InBack;
  sb::Ref<sb::RectTransform> _rect;
  sb::Tween _tween;
};

}  // namespace game
