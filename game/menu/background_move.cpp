#include "game/menu/background_move.h"

#include "engine/ui/rect_transform.h"

namespace game {

void BackgroundMove::OnCreate() {
  _rect.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform()));
  if (_rect) _startPos = _rect->AnchoredPosition();
}

void BackgroundMove::OnFirstFrame() {
  if (!_rect || _scrollSpeed <= 0) return;
  // A restart loop runs each cycle from the start again: the jump back.
  _scroll = sb::Tweens::MoveAnchored(*_rect, _targetPostion, _scrollSpeed)
                .SetSpeedBased()
                .SetEase(sb::Ease::Linear)
                .SetLoops(-1, sb::LoopType::Restart);
}

void BackgroundMove::Reflect(sb::TypeBuilder<BackgroundMove>& t) {
  t.Field("_scrollSpeed", &BackgroundMove::_scrollSpeed).Field("_targetPostion", &BackgroundMove::_targetPostion);
}

}  // namespace game
