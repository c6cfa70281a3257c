#pragma once
// BackgroundMove: a UI background that scrolls from where it was placed
// toward _targetPostion at _scrollSpeed canvas units per second, jumps back
// and scrolls again, forever.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace sb {
class RectTransform;
}

namespace game {

class BackgroundMove : public sb::Component {
 public:
  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<BackgroundMove>& t);

 private:
  float _scrollSpeed = 10;
  sb::Vec2 _targetPostion{0};
  sb::Ref<sb::RectTransform> _rect;
  sb::Vec2 _startPos{0};
  sb::Tween _scroll;
};

}  // namespace game
