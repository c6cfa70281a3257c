#pragma once
// PlatformPassView: one marker of the platform progress strip, made from an
// object template. Shows the "not completed" picture from its creation;
// Complete switches to the completed picture with a small punch of its
// anchored position, which always ends where it started.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace game {

class PlatformPassView : public sb::Component {
 public:
  void NonComplete();
  // Completed picture, then the punch.
  void Complete();
  // Completed picture, no punch (the result screen's rebuild).
  void CompleteNoAnimation();
  // The punch alone: _punchDirection x _punchStrength canvas units over
  // _duration seconds, one vibration, full elasticity.
  void PlayCompleteAnimation();

  bool ShowsCompleted() const;

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<PlatformPassView>& t);

 private:
  void SetPicture(sb::Sprite* sprite);

  sb::Ref<sb::Image> _progressField;
  sb::Ref<sb::Sprite> _completedSprite;
  sb::Ref<sb::Sprite> _nonCompletedSprite;
  sb::Vec2 _punchDirection{0, 1};
  float _punchStrength = 20;
  float _duration = 0.4f;
  sb::Ref<sb::RectTransform> _rect;
  sb::Tween _punch;
};

}  // namespace game
