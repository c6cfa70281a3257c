#pragma once
// RectTweener: the shared half of the position and scale tweeners. Tweens its
// own rectangle between a shown and a hidden pose; only animates (the
// object's active state is left to its owner) and reports the end of each
// move through the callback of that call, then Showed or Hid.
//
// A new Show or Hide stops the move under way without its callback: a hide
// overtaken by a show must not run its completion (the gameplay screen
// switches itself off there) after the show has started.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_element.h"

namespace game {

class RectTweener : public UIElement {
 public:
  using UIElement::Hide;
  using UIElement::Show;

  void Show(Action callback) override;
  void Hide(Action callback) override;

  void OnCreate() override;

  void SetRealtime(bool realtime) { _isRealtime = realtime; }

 protected:
  // The pose of each end, and the tween that moves the rectangle to a pose.
  virtual sb::Vec3 ShowedPose() const = 0;
  virtual sb::Vec3 HiddenPose() const = 0;
  virtual sb::Tween StartTween(sb::RectTransform& rect, sb::Vec3 target, float seconds) = 0;

  void SetShowTiming(float seconds, sb::Ease ease) { _showDuration = seconds, _showEase = ease; }
  void SetHideTiming(float seconds, sb::Ease ease) { _hideDuration = seconds, _hideEase = ease; }

  // The timing fields every tweener shows in content files.
  template <class T>
  static void ReflectTiming(sb::TypeBuilder<T>& t) {
    t.Field("_isRealtime", &RectTweener::_isRealtime)
        .Field("_showDuration", &RectTweener::_showDuration)
        .Field("_showEase", &RectTweener::_showEase)
        .Field("_hideDuration", &RectTweener::_hideDuration)
        .Field("_hideEase", &RectTweener::_hideEase);
  }

 private:
  void TweenTo(sb::Vec3 target, float seconds, sb::Ease ease, Action callback, bool showing);

  bool _isRealtime = false;
  float _showDuration = 0.3f;
  sb::Ease _showEase = sb::Ease::OutBack;
  float _hideDuration = 0.3f;
  sb::Ease _hideEase = sb::Ease::InBack;
  sb::Ref<sb::RectTransform> _rect;
  sb::Tween _tween;
};

}  // namespace game
