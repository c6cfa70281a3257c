#pragma once
// ScaleTweener: scales its rectangle between a shown and a hidden local scale; see RectTweener.

#include "game/ui/rect_tweener.h"

namespace game {

class ScaleTweener : public RectTweener {
 public:
  void SetShowed(sb::Vec3 scale, float seconds, sb::Ease ease = sb::Ease::OutBack);
  void SetHidden(sb::Vec3 scale, float seconds, sb::Ease ease = sb::Ease::InBack);

  static void Reflect(sb::TypeBuilder<ScaleTweener>& t);

 protected:
  sb::Vec3 ShowedPose() const override { return _showedScale; }
  sb::Vec3 HiddenPose() const override { return _hiddenScale; }
  sb::Tween StartTween(sb::RectTransform& rect, sb::Vec3 target, float seconds) override;

 private:
  sb::Vec3 _showedScale{1};
  sb::Vec3 _hiddenScale{0};
};

}  // namespace game
