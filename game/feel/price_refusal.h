#pragma once
// PriceRefusal: the answer to a tap on a price the wallet cannot pay. On
// the buy button beside its CustomButton: while the button is off (a locked
// card the balance does not cover) a tap shakes the button sideways, turns
// the price red for a moment and gives a light haptic pulse, so the tap is
// seen to be refused rather than lost. With the button on at the press it
// does nothing: the button buys (and may switch itself off in doing so). With reduce motion the button keeps still; the red
// still shows.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_router.h"

namespace sb {
class Graphic;
}

namespace game {

class AbbilityCardPresenter;
class CustomButton;

class PriceRefusal : public sb::Component, public sb::PointerFilter {
 public:
  // Taps refused since the component was made (tests).
  int Refusals() const { return _refusals; }
  void Refuse();

  bool WantsPointer() const override { return true; }
  uint32_t PointerEvents() const override { return sb::kPointerDown | sb::kPointerTap; }
  void OnPointerDown(const sb::PointerEvent& e) override;
  void OnPointerTap(const sb::PointerEvent& e) override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<PriceRefusal>& t);

 private:
  void Restore();

  sb::Ref<AbbilityCardPresenter> _presenter;
  sb::Ref<CustomButton> _button;
  sb::Ref<sb::Graphic> _price;            // the price's text, tinted while refused
  sb::Color _refusedColor{1, 0.2f, 0.2f, 1};
  float _shake = 28;                      // canvas units
  float _seconds = 0.45f;
  int _refusals = 0;
  bool _refusing = false;
  bool _pressedOff = false;  // the press came while the button was off
  sb::Color _priceColor = sb::Color::White();
  sb::Vec2 _restPosition{0};
  sb::Tween _shakeTween;
  sb::Tween _tintTween;
};

}  // namespace game
