#include "game/ui/position_tweener.h"

#include "engine/core/game_object.h"

namespace game {

void PositionTweener::OnCreate() { _rect.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform())); }

void PositionTweener::SetShowed(sb::Vec3 position, float seconds, sb::Ease ease) {
  _showedPosition = position, _showDuration = seconds, _showEase = ease;
}

void PositionTweener::SetHidden(sb::Vec3 position, float seconds, sb::Ease ease) {
  _hiddenPosition = position, _hideDuration = seconds, _hideEase = ease;
}

void PositionTweener::Show(Action callback) {
  MoveTo(_showedPosition, _showDuration, _showEase, std::move(callback), true);
}

void PositionTweener::Hide(Action callback) {
  MoveTo(_hiddenPosition, _hideDuration, _hideEase, std::move(callback), false);
}

void PositionTweener::MoveTo(sb::Vec3 target, float seconds, sb::Ease ease, Action callback, bool showing) {
  // A parent's enable step may ask before this component's creation step.
  if (!_rect) OnCreate();
  if (!_rect) return;  // scene error: not a UI object
  _tween.Kill();
  _tween = sb::Tweens::MoveAnchored3D(*_rect, target, seconds)
               .SetEase(ease)
               .SetUpdate(_isRealtime)
               .OnComplete([self = sb::Ref<PositionTweener>(this), callback = std::move(callback), showing] {
                 Call(callback);
                 if (self) (showing ? self->Showed : self->Hid).Invoke();
               });
}

void PositionTweener::Reflect(sb::TypeBuilder<PositionTweener>& t) {
  t.Field("_isRealtime", &PositionTweener::_isRealtime)
      .Field("_showedPosition", &PositionTweener::_showedPosition)
      .Field("_showDuration", &PositionTweener::_showDuration)
      .Field("_showEase", &PositionTweener::_showEase)
      .Field("_hiddenPosition", &PositionTweener::_hiddenPosition)
      .Field("_hideDuration", &PositionTweener::_hideDuration)
      .Field("_hideEase", &PositionTweener::_hideEase);
}

}  // namespace game
