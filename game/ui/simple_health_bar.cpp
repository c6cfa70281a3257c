/*
 * Runs two separate sets of tweens: one scale tween held in _tweener, which Show and Hide replace
 * in turn, and fill tweens that Print starts and does not keep. A print shows the bar, writes the
 * text and moves the main fill; the end of that fill starts the second fill, calls Hide and then
 * runs the callback. With the default times a single print at 0 s ends its main fill at 0.5 s and
 * its second at 1 s, and the shrink runs from 3.5 s to 3.75 s.
 */
#include "game/ui/simple_health_bar.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/tween/visual_tweens.h"
#include "game/combat/damage_reciever.h"

namespace game {

void SimpleHealthBar::OnCreate() { GetTransform().SetLocalScale(sb::Vec3(0)); }

float SimpleHealthBar::Fraction(const DamageReciever& r) {
  // A receiver made with no health at all shows an empty bar, not a NaN.
  if (r.MaxHealth() <= 0) return 0;
  // The casts keep the fraction: 30 of 120 gives 0.25, where whole-number division would give 0.
  return static_cast<float>(r.Health()) / static_cast<float>(r.MaxHealth());
}

void SimpleHealthBar::Show(Action callback) {
  // Killed before the scale is tested: a shrink still waiting out its delay leaves the scale at 1,
  // so the early return would otherwise let it hide the bar later.
  _tweener.Kill();
  if (GetTransform().LocalScale() == sb::Vec3(1)) {
    Call(callback);
    return;
  }
  _tweener = sb::Tweens::Scale(GetTransform(), sb::Vec3(1), _showAndHideDuration)
                 .SetEase(_ease)
                 .OnComplete([callback = std::move(callback)] { Call(callback); });
}

void SimpleHealthBar::Hide(Action callback) {
  _tweener.Kill();
  if (GetTransform().LocalScale() == sb::Vec3(0)) {
    Call(callback);
    return;
  }
  _tweener = sb::Tweens::Scale(GetTransform(), sb::Vec3(0), _showAndHideDuration)
                 .SetEase(_ease)
                 .SetDelay(kHideDelay)
                 .OnComplete([callback = std::move(callback)] { Call(callback); });
}

void SimpleHealthBar::Print(DamageReciever* damageReciever, Action callback) {
  // With no receiver nothing is shown and callback is not run.
  if (!damageReciever) return;
  Show(Action());
  if (_text) _text->SetText(std::to_string(damageReciever->Health()));
  // The completion runs half a second later, when the bar or the receiver may be gone, so it holds
  // Refs and tests them.
  sb::Ref<DamageReciever> receiver(damageReciever);
  sb::Ref<SimpleHealthBar> self(this);
  sb::Tweens::Fill(*_fillImage, Fraction(*damageReciever), kFillDuration)
      .OnComplete([self, receiver, callback = std::move(callback)] {
        if (!self) return;
        // Read again: more hits may have landed while the main fill moved.
        if (self->_secondFillImage && receiver)
          sb::Tweens::Fill(*self->_secondFillImage, Fraction(*receiver), kFillDuration);
        self->Hide(Action());
        Call(callback);
      });
}

void SimpleHealthBar::Reflect(sb::TypeBuilder<SimpleHealthBar>& t) {
  t.Field("_text", &SimpleHealthBar::_text)
      .Field("_fillImage", &SimpleHealthBar::_fillImage).Required()
      .Field("_secondFillImage", &SimpleHealthBar::_secondFillImage)
      .Field("_showAndHideDuration", &SimpleHealthBar::_showAndHideDuration)
      .Field("_ease", &SimpleHealthBar::_ease);
}

}  // namespace game
