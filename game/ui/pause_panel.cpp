#include "game/ui/pause_panel.h"

#include "engine/core/transform.h"

namespace game {

void PausePanel::Show(Action callback) { ScaleTo(1.0f, std::move(callback)); }

void PausePanel::Hide(Action callback) { ScaleTo(0.0f, std::move(callback)); }

void PausePanel::ScaleTo(float scale, Action callback) {
  // A resume tapped while the panel still grows: the shrink takes over from
  // the size reached, and the grow's completion is dropped with it.
  _tween.Kill();
  _tween = sb::Tweens::Scale(GetTransform(), sb::Vec3(scale), _scaleDuration)
               .SetEase(_ease)
               .SetUpdate(true)
               .OnComplete([callback = std::move(callback)] { Call(callback); });
}

void PausePanel::Reflect(sb::TypeBuilder<PausePanel>& t) {
  t.Field("_scaleDuration", &PausePanel::_scaleDuration).Field("_ease", &PausePanel::_ease);
}

}  // namespace game
