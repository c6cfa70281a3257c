#include "game/ui/scale_tweener.h"

#include "engine/core/game_object.h"

namespace game {

void ScaleTweener::OnCreate() { _rect.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform())); }

void ScaleTweener::SetShowed(sb::Vec3 scale, float seconds, sb::Ease ease) {
  _showedScale = scale, _showDuration = seconds, _showEase = ease;
}

void ScaleTweener::SetHidden(sb::Vec3 scale, float seconds, sb::Ease ease) {
  _hiddenScale = scale, _hideDuration = seconds, _hideEase = ease;
}

void ScaleTweener::Show(Action callback) {
  ScaleTo(_showedScale, _showDuration, _showEase, std::move(callback), true);
}

void ScaleTweener::Hide(Action callback) {
  ScaleTo(_hiddenScale, _hideDuration, _hideEase, std::move(callback), false);
}

void ScaleTweener::ScaleTo(sb::Vec3 target, float seconds, sb::Ease ease, Action callback, bool showing) {
  // A parent's enable step may ask before this component's creation step.
  if (!_rect) OnCreate();
  if (!_rect) return;  // scene error: not a UI object
  _tween.Kill();
  _tween = sb::Tweens::Scale(*_rect, target, seconds)
               .SetEase(ease)
               .SetUpdate(_isRealtime)
               .OnComplete([self = sb::Ref<ScaleTweener>(this), callback = std::move(callback), showing] {
                 Call(callback);
                 if (self) (showing ? self->Showed : self->Hid).Invoke();
               });
}

void ScaleTweener::Reflect(sb::TypeBuilder<ScaleTweener>& t) {
  t.Field("_isRealtime", &ScaleTweener::_isRealtime)
      .Field("_showedScale", &ScaleTweener::_showedScale)
      .Field("_showDuration", &ScaleTweener::_showDuration)
      .Field("_showEase", &ScaleTweener::_showEase)
      .Field("_hiddenScale", &ScaleTweener::_hiddenScale)
      .Field("_hideDuration", &ScaleTweener::_hideDuration)
      .Field("_hideEase", &ScaleTweener::_hideEase);
}

}  // namespace game
