/*
 * Connects a character's damage receiver to its health bar and floating damage text. While enabled
 * it listens for damage and death: a hit prints the health and the damage number, a death prints
 * the health and then hides the bar. The view and the text presenter may each be absent, and then
 * only that part is skipped.
 */
#include "game/ui/health_presenter_world_space.h"

#include "game/combat/damage_reciever.h"
#include "game/ui/health_view.h"
#include "game/ui/ui_float_text_presenter.h"

namespace game {

void HealthPresenterWorldSpace::OnEnable() {
  // The bar's template leaves its owner to the character that holds it.
  if (!_damageReciever) return ReportFault("_damageReciever is empty");
  _damageReciever->Damaged.Add(this, &HealthPresenterWorldSpace::OnDamaged);
  _damageReciever->Died.Add(this, &HealthPresenterWorldSpace::OnDied);
}

void HealthPresenterWorldSpace::OnDisable() {
  // The enemy may be destroyed first when its whole scene goes.
  if (!_damageReciever) return;
  // Matches the two Adds in OnEnable, so switching off and on again does not leave double
  // listeners.
  _damageReciever->Damaged.Remove(this, &HealthPresenterWorldSpace::OnDamaged);
  _damageReciever->Died.Remove(this, &HealthPresenterWorldSpace::OnDied);
}

void HealthPresenterWorldSpace::PrintHealth() {
  if (_healthView) _healthView->Print(_damageReciever.Get(), HealthView::Action());
}

void HealthPresenterWorldSpace::OnDamaged(const DamageInfo& damageInfo) {
  PrintHealth();
  PrintDamage(damageInfo);
}

void HealthPresenterWorldSpace::SetFloatTextPresenter(UIFloatTextPresenter* p) { _floatTextPresenter.Reset(p); }

void HealthPresenterWorldSpace::PrintDamage(const DamageInfo& damageInfo) {
  if (_floatTextPresenter) _floatTextPresenter->Print(damageInfo.Damage(), damageInfo.DamageOffset());
}

void HealthPresenterWorldSpace::OnDied(Attacker*) {
  if (!_healthView) return;
  sb::Ref<HealthView> view = _healthView;
  // Hiding waits in Print's callback, so the last health is printed first. The callback holds its
  // own reference to the view and does not need this presenter.
  _healthView->Print(_damageReciever.Get(), [view] {
    if (view) view->Hide(HealthView::Action());
  });
}

void HealthPresenterWorldSpace::Reflect(sb::TypeBuilder<HealthPresenterWorldSpace>& t) {
  // No field is Required here: OnEnable itself reports an empty receiver.
  t.Field("_damageReciever", &HealthPresenterWorldSpace::_damageReciever)
      .Field("_healthView", &HealthPresenterWorldSpace::_healthView)
      .Field("_floatTextPresenter", &HealthPresenterWorldSpace::_floatTextPresenter)
      .Method("PrintHealth", &HealthPresenterWorldSpace::PrintHealth);
}

}  // namespace game
