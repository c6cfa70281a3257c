/*
 * Decides on a refusal in two steps: the press records whether the button was off, and the tap
 * goes on only if it was and the card is still locked and cannot be bought. Refuse saves the
 * resting position and colour and starts the tweens; Restore kills them and puts the saved values
 * back.
 */
#include "game/feel/price_refusal.h"

#include "engine/core/game_object.h"
#include "engine/tween/visual_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/ui/player_settings.h"
#include "game/ui/custom_button.h"
#include "game/ui/vibration_controller.h"

namespace game {

// A missing button counts as off.
void PriceRefusal::OnPointerDown(const sb::PointerEvent&) { _pressedOff = !_button || !_button->Enabled(); }

void PriceRefusal::OnPointerTap(const sb::PointerEvent&) {
  if (!_pressedOff) return;
  _pressedOff = false;
  if (!_presenter || !_presenter->IsLocked() || _presenter->CanBuy()) return;
  Refuse();
}

void PriceRefusal::Refuse() {
  ++_refusals;
  // Must come before the saves below: a second tap mid-shake would otherwise keep a shifted
  // position and a reddened colour as the resting ones.
  Restore();
  _refusing = true;
  VibrationController::PlayDamagedVibration();
  auto* rect = dynamic_cast<sb::RectTransform*>(&GetTransform());
  if (rect) _restPosition = rect->AnchoredPosition();
  if (rect && !PlayerSettings::ReduceMotionInUse())
    _shakeTween = sb::Tweens::PunchAnchored(*rect, sb::Vec2(_shake, 0), _seconds, 8, 0.8f).SetUpdate(true);
  if (_price) {
    _priceColor = _price->GetColor();
    _price->SetColor(_refusedColor);
    // InQuad holds the red at first: halfway through, the colour is only a quarter of the way
    // back.
    _tintTween = sb::Tweens::ColorTo(*_price, _priceColor, _seconds)
                     .SetEase(sb::Ease::InQuad)
                     .SetUpdate(true)
                     .OnComplete([this] { _refusing = false; });
  }
}

void PriceRefusal::Restore() {
  // With no refusal running, the saved values may be defaults or out of date, so they must not be
  // written.
  if (!_refusing) return;
  _shakeTween.Kill();
  _tintTween.Kill();
  if (auto* rect = dynamic_cast<sb::RectTransform*>(&GetTransform())) rect->SetAnchoredPosition(_restPosition);
  if (_price) _price->SetColor(_priceColor);
  _refusing = false;
}

void PriceRefusal::OnDisable() { Restore(); }

void PriceRefusal::Reflect(sb::TypeBuilder<PriceRefusal>& t) {
  t.Field("_presenter", &PriceRefusal::_presenter)
      .Field("_button", &PriceRefusal::_button)
      .Field("_price", &PriceRefusal::_price)
      .Field("_refusedColor", &PriceRefusal::_refusedColor)
      .Field("_shake", &PriceRefusal::_shake)
      .Field("_seconds", &PriceRefusal::_seconds);
}

}  // namespace game
