/*
 * Turns the hits and the death reported by the object's DamageReciever into effects. OnDamaged
 * starts a flash whose state is kept here, per character, and OnUpdate fades it; shake, vignette
 * and kill effects are passed on to the shared HitFeel. OnCreate must run first, since it
 * subscribes the handlers and gathers the renderers that SetFlash writes to.
 */
#include "game/feel/damage_feedback.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/graphics/renderer.h"
#include "engine/time/time.h"
#include "game/combat/damage_info.h"
#include "game/combat/damage_reciever.h"
#include "game/feel/hit_feel.h"
#include "game/ui/vibration_controller.h"

namespace game {

namespace {
constexpr float kFlashSecondsAlone = 0.12f;  // without a HitFeel to say
}

void DamageFeedback::OnCreate() {
  _reciever = GetComponent<DamageReciever>();
  if (_reciever) {
    _reciever->Damaged.Add(this, &DamageFeedback::OnDamaged);
    _reciever->Died.Add(this, &DamageFeedback::OnDied);
  }
  std::vector<sb::Renderer*> found;
  GetGameObject().GetComponentsInChildren(found, true);
  _renderers.assign(found.begin(), found.end());
}

HitFeel* DamageFeedback::Feel() { return HitFeel::Instance(); }

void DamageFeedback::OnDamaged(const DamageInfo& info) {
  HitFeel* feel = Feel();
  // Handled before the service check below, so the flash needs neither a HitFeel nor a receiver.
  if (_flash > 0) {
    _flashSeconds = feel ? feel->FlashSeconds() : kFlashSecondsAlone;
    _flashPeak = _flash * (feel ? feel->FlashPeak() : 1.0f);
    _flashLeft = _flashSeconds;
    SetFlash(_flashPeak);
  }
  if (!feel || !_reciever) return;
  // The floor of 1 keeps the division defined when the maximum health is zero.
  const float full = static_cast<float>(std::max(_reciever->MaxHealth(), 1));
  const float share = static_cast<float>(info.Damage()) / full;
  // With _bigHitShare 0.25, 30 damage of 100 gives share 0.3 and shakes; 10 damage does not, and
  // its vignette strength is 0.1 / 0.25 = 0.4.
  if (_bigHitShare > 0 && share >= _bigHitShare) feel->BigHit();
  if (_hurtScreen) {
    // A big hit shows as a full vignette, a graze as a faint one.
    feel->Hurt(_bigHitShare > 0 ? std::min(1.0f, share / _bigHitShare) : 1.0f);
    VibrationController::PlayHurtVibration();
  }
}

void DamageFeedback::OnDied(Attacker*) {
  if (!_kill) return;
  if (HitFeel* feel = Feel()) feel->Kill();
}

void DamageFeedback::OnUpdate() {
  if (_flashLeft <= 0) return;
  _flashLeft = std::max(0.0f, _flashLeft - sb::Time::UnscaledDeltaTime());
  // Linear fade: with peak 1 and length 0.12, 0.03 seconds left gives 0.25.
  SetFlash(_flashSeconds > 0 ? _flashPeak * _flashLeft / _flashSeconds : 0);
}

void DamageFeedback::OnDisable() {
  // Cleared along with the renderers, so enabling again does not resume an old fade.
  _flashLeft = 0;
  SetFlash(0);
}

void DamageFeedback::SetFlash(float amount) {
  _flashAmount = amount;
  for (const sb::Ref<sb::Renderer>& r : _renderers)
    if (r) r->SetFlash(amount);
}

void DamageFeedback::Reflect(sb::TypeBuilder<DamageFeedback>& t) {
  t.Field("_flash", &DamageFeedback::_flash)
      .Field("_kill", &DamageFeedback::_kill)
      .Field("_bigHitShare", &DamageFeedback::_bigHitShare)
      .Field("_hurtScreen", &DamageFeedback::_hurtScreen);
}

}  // namespace game
