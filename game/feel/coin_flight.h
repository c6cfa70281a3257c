#pragma once
// CoinFlight: the result screen's coins fly from the title to the money
// counter while it counts up: one coin of _coins for every _moneyPerCoin
// the run earned (at least one when it earned any), each _stagger seconds
// after the one before, over _flightSeconds on unscaled time; each landing
// punches the counter's coin. Play is bound in content beside the count.
//
// The coins are the canvas's own images under the counter, switched off at
// rest and reused, so a flight makes no object. With reduce motion they stay
// off: the count alone shows the money.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace sb {
class RectTransform;
}

namespace game {

class RewardsAssigner;

class CoinFlight : public sb::Component {
 public:
  void Play();
  // Coins now in the air (tests).
  int Flying() const { return _flying; }
  // Coins the last Play sent.
  int Sent() const { return _sent; }

  void OnCreate() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<CoinFlight>& t);

 private:
  void Land(sb::RectTransform* coin);

  std::vector<sb::Ref<sb::RectTransform>> _coins;
  sb::Ref<sb::RectTransform> _target;   // the counter's coin; the coins share its parent
  sb::Ref<RewardsAssigner> _rewardsAssigner;
  sb::Vec2 _from{0, 400};               // where they rise from, in the target's parent's units
  float _spread = 160;                  // half-width of the row they start in
  int _moneyPerCoin = 10;
  float _flightSeconds = 0.55f;
  float _stagger = 0.08f;
  int _flying = 0;
  int _sent = 0;
  sb::Vec3 _targetScale{1};
  std::vector<sb::Tween> _tweens;
  sb::Tween _landTween;
};

}  // namespace game
