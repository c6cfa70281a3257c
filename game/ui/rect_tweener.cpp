/*
 * Runs Show and Hide through one path, TweenTo, which takes the pose, timing and direction. The
 * subclass creates the tween; this code adds the easing, the clock and the completion.
 */
#include "game/ui/rect_tweener.h"

#include "engine/core/game_object.h"

namespace game {

void RectTweener::OnCreate() { _rect.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform())); }

void RectTweener::Show(Action callback) {
  TweenTo(ShowedPose(), _showDuration, _showEase, std::move(callback), true);
}

void RectTweener::Hide(Action callback) {
  TweenTo(HiddenPose(), _hideDuration, _hideEase, std::move(callback), false);
}

void RectTweener::TweenTo(sb::Vec3 target, float seconds, sb::Ease ease, Action callback, bool showing) {
  // A parent's enable step may ask before this component's creation step.
  if (!_rect) OnCreate();
  if (!_rect) return ReportFault("not on a UI object");
  _tween.Kill();
  _tween = StartTween(*_rect, target, seconds)
               .SetEase(ease)
               .SetUpdate(_isRealtime)
               .OnComplete([self = sb::Ref<RectTweener>(this), callback = std::move(callback), showing] {
                 // self is tested after the callback, since the callback may destroy this tweener;
                 // the callback itself runs either way.
                 Call(callback);
                 if (self) (showing ? self->Showed : self->Hid).Invoke();
               });
}

}  // namespace game
