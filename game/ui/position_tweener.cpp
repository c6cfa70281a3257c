/*
 * Supplies the anchored positions and the move tween that RectTweener's Show and Hide run on.
 */
#include "game/ui/position_tweener.h"

namespace game {

// Only stores the pose and timing; a move already under way keeps its old target until the next
// Show.
void PositionTweener::SetShowed(sb::Vec3 position, float seconds, sb::Ease ease) {
  _showedPosition = position;
  SetShowTiming(seconds, ease);
}

void PositionTweener::SetHidden(sb::Vec3 position, float seconds, sb::Ease ease) {
  _hiddenPosition = position;
  SetHideTiming(seconds, ease);
}

sb::Tween PositionTweener::StartTween(sb::RectTransform& rect, sb::Vec3 target, float seconds) {
  return sb::Tweens::MoveAnchored3D(rect, target, seconds);
}

void PositionTweener::Reflect(sb::TypeBuilder<PositionTweener>& t) {
  ReflectTiming(t);
  t.Field("_showedPosition", &PositionTweener::_showedPosition).Field("_hiddenPosition", &PositionTweener::_hiddenPosition);
}

}  // namespace game
