#pragma once
// PositionTweener: slides its rectangle between a shown and a hidden anchored position (canvas units); see RectTweener.

#include "game/ui/rect_tweener.h"

namespace game {

class PositionTweener : public RectTweener {
 public:
  void SetShowed(sb::Vec3 position, float seconds, sb::Ease ease = sb::Ease::OutBack);
  void SetHidden(sb::Vec3 position, float seconds, sb::Ease ease = sb::Ease::InBack);

  static void Reflect(sb::TypeBuilder<PositionTweener>& t);

 protected:
  sb::Vec3 ShowedPose() const override { return _showedPosition; }
  sb::Vec3 HiddenPose() const override { return _hiddenPosition; }
  sb::Tween StartTween(sb::RectTransform& rect, sb::Vec3 target, float seconds) override;

 private:
  sb::Vec3 _showedPosition{0};
  sb::Vec3 _hiddenPosition{0};
};

}  // namespace game
