/*
 * Switches one marker's image between two sprites and punches its anchored position on completion.
 * No completed flag is kept: the picture methods go through SetPicture, and ShowsCompleted reads
 * the state back from the image. The punch needs _rect, which OnCreate resolves, so off a UI
 * object Complete changes just the picture.
 */
#include "game/ui/platform_pass_view.h"

namespace game {

void PlatformPassView::OnCreate() {
  _rect.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform()));
  NonComplete();
}

void PlatformPassView::SetPicture(sb::Sprite* sprite) {
  if (_progressField) _progressField->SetSprite(sprite);
}

void PlatformPassView::NonComplete() { SetPicture(_nonCompletedSprite.Get()); }

void PlatformPassView::CompleteNoAnimation() { SetPicture(_completedSprite.Get()); }

void PlatformPassView::Complete() {
  CompleteNoAnimation();
  PlayCompleteAnimation();
}

void PlatformPassView::PlayCompleteAnimation() {
  if (!_rect) return;
  // A second punch while one runs would take the displaced position as its
  // rest and leave the marker off its place; finish the first one there.
  _punch.Complete();
  // With the default fields the punch vector is (0, 1) * 20 = (0, 20).
  _punch = sb::Tweens::PunchAnchored(*_rect, _punchDirection * _punchStrength, _duration, 1, 1.0f);
}

bool PlatformPassView::ShowsCompleted() const {
  // The last test keeps an image with no sprite from matching an unset _completedSprite and
  // counting as completed.
  return _progressField && _progressField->GetSprite() == _completedSprite.Get() && _completedSprite;
}

void PlatformPassView::Reflect(sb::TypeBuilder<PlatformPassView>& t) {
  t.Field("_progressField", &PlatformPassView::_progressField)
      .Field("_completedSprite", &PlatformPassView::_completedSprite)
      .Field("_nonCompletedSprite", &PlatformPassView::_nonCompletedSprite)
      .Field("_punchDirection", &PlatformPassView::_punchDirection)
      .Field("_punchStrength", &PlatformPassView::_punchStrength)
      .Field("_duration", &PlatformPassView::_duration)
      .Method("NonComplete", &PlatformPassView::NonComplete)
      .Method("Complete", &PlatformPassView::Complete)
      .Method("CompleteNoAnimation", &PlatformPassView::CompleteNoAnimation)
      .Method("PlayCompleteAnimation", &PlatformPassView::PlayCompleteAnimation);
}

}  // namespace game
