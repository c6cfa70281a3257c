/*
 * Supplies the local scales and the scale tween for RectTweener, which handles timing and
 * completion.
 */
#include "game/ui/scale_tweener.h"

namespace game {

void ScaleTweener::SetShowed(sb::Vec3 scale, float seconds, sb::Ease ease) {
  _showedScale = scale;
  SetShowTiming(seconds, ease);
}

void ScaleTweener::SetHidden(sb::Vec3 scale, float seconds, sb::Ease ease) {
  _hiddenScale = scale;
  SetHideTiming(seconds, ease);
}

// With the default poses Show ends at scale 1 and Hide at 0.
sb::Tween ScaleTweener::StartTween(sb::RectTransform& rect, sb::Vec3 target, float seconds) {
  return sb::Tweens::Scale(rect, target, seconds);
}

void ScaleTweener::Reflect(sb::TypeBuilder<ScaleTweener>& t) {
  ReflectTiming(t);
  t.Field("_showedScale", &ScaleTweener::_showedScale).Field("_hiddenScale", &ScaleTweener::_hiddenScale);
}

}  // namespace game
