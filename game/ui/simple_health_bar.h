#pragma once
// SimpleHealthBar: the health left as a number and as a filled bar, with a
// second, trailing fill that follows the main one after it has moved. The
// bar is hidden (scale 0) until its first print, pops up on every print and
// shrinks away kHideDelay seconds after the last fill has caught up. All of
// it runs on scaled time: a paused game freezes the bar.

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ui/health_view.h"

namespace game {

class SimpleHealthBar : public HealthView {
 public:
  // Seconds each fill takes to reach the new health.
  static constexpr float kFillDuration = 0.5f;
  // Seconds the bar stays up after the main fill has arrived.
  static constexpr float kHideDelay = 3.0f;

  // Pops up, writes the health, moves the main fill and then the second
  // one; callback runs when the main fill has arrived, after the shrink is
  // scheduled.
  void Print(DamageReciever* damageReciever, Action callback) override;
  // Grows to scale 1 over _showAndHideDuration (callback at once when it is
  // already there); stops a pending shrink.
  void Show(Action callback) override;
  // Shrinks to scale 0 over _showAndHideDuration after kHideDelay seconds
  // (callback at once when it is already hidden); stops a running pop-up.
  void Hide(Action callback) override;

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<SimpleHealthBar>& t);

 private:
  static float Fraction(const DamageReciever& r);

  sb::Ref<sb::Label> _text;
  sb::Ref<sb::Image> _fillImage;
  sb::Ref<sb::Image> _secondFillImage;
  float _showAndHideDuration = 0.25f;
  sb::Ease _ease = sb::Ease::OutBack;
  sb::Tween _tweener;
};

}  // namespace game
