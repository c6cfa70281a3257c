/*
 * Flies a row of coin images to a target on the UI, their number drawn from the money gained. Play
 * first resets everything through OnDisable, then gives each coin a delayed tween, and each
 * tween's end calls Land, which hides the coin and bumps the target. The coins are reused, and the
 * target's scale from OnCreate is what each bump starts from.
 */
#include "game/feel/coin_flight.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/rewards_assigner.h"
#include "game/ui/player_settings.h"

namespace game {

void CoinFlight::OnCreate() {
  for (const sb::Ref<sb::RectTransform>& coin : _coins)
    if (coin) coin->GetGameObject().SetActive(false);
  if (_target) _targetScale = _target->LocalScale();
  _tweens.reserve(_coins.size() + 1);
}

void CoinFlight::OnDisable() {
  // The tweens' callbacks hold this and a bare coin pointer, so they must not outlive the
  // component's active time.
  for (sb::Tween& t : _tweens) t.Kill();
  _tweens.clear();
  _landTween.Kill();
  for (const sb::Ref<sb::RectTransform>& coin : _coins)
    if (coin) coin->GetGameObject().SetActive(false);
  if (_target) _target->SetLocalScale(_targetScale);
  _flying = 0;
}

void CoinFlight::Play() {
  OnDisable();  // a second play starts from rest
  _sent = 0;
  if (!_target || _coins.empty() || PlayerSettings::ReduceMotionInUse()) return;
  const int money = _rewardsAssigner ? _rewardsAssigner->GainedMoney() : 0;
  if (money <= 0) return;
  // With _moneyPerCoin 10, 45 money sends 4 coins and 5 money still sends 1; the row's size is the
  // upper limit.
  const int count = std::clamp(money / std::max(_moneyPerCoin, 1), 1, static_cast<int>(_coins.size()));
  // Coins move by anchored position, so they meet the target only if both share a parent space and
  // anchors.
  const sb::Vec2 to = _target->AnchoredPosition();
  for (int i = 0; i < count; ++i) {
    sb::RectTransform* coin = _coins[static_cast<size_t>(i)].Get();
    if (!coin) continue;
    // Spread evenly along the row, alternating sides, so no draw of the
    // game's random generator changes with the effect.
    const float side = (i % 2 ? -1.0f : 1.0f) * static_cast<float>((i + 1) / 2) / std::max(1.0f, count / 2.0f);
    // For five coins side runs 0, -0.4, 0.4, -0.8, 0.8, each times _spread.
    coin->SetAnchoredPosition(_from + sb::Vec2(side * _spread, 0));
    coin->GetGameObject().SetActive(true);
    ++_flying;
    ++_sent;
    _tweens.push_back(sb::Tweens::MoveAnchored(*coin, to, _flightSeconds)
                          .SetEase(sb::Ease::InQuad)
                          .SetDelay(_stagger * static_cast<float>(i))
                          .SetUpdate(true)
                          .OnComplete([this, coin] { Land(coin); }));
  }
}

void CoinFlight::Land(sb::RectTransform* coin) {
  coin->GetGameObject().SetActive(false);
  _flying = std::max(0, _flying - 1);
  // Landings can come closer together than the 0.2 second bump; restarting from the stored scale
  // keeps bumps from adding up.
  _landTween.Kill();
  _target->SetLocalScale(_targetScale);
  _landTween = sb::Tweens::PunchScale(*_target, _targetScale * 0.25f, 0.2f, 4, 0.5f).SetUpdate(true);
}

void CoinFlight::Reflect(sb::TypeBuilder<CoinFlight>& t) {
  t.Field("_coins", &CoinFlight::_coins)
      .Field("_target", &CoinFlight::_target)
      .Field("_rewardsAssigner", &CoinFlight::_rewardsAssigner)
      .Field("_from", &CoinFlight::_from)
      .Field("_spread", &CoinFlight::_spread)
      .Field("_moneyPerCoin", &CoinFlight::_moneyPerCoin)
      .Field("_flightSeconds", &CoinFlight::_flightSeconds)
      .Field("_stagger", &CoinFlight::_stagger)
      .Method("Play", &CoinFlight::Play);
}

}  // namespace game
