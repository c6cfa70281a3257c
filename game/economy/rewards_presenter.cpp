#include "game/economy/rewards_presenter.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"

namespace game {

void RewardsPresenter::SetCardRewardPresenters(std::vector<CardRewardPresenter*> slots) {
  _cardRewardPresenters.clear();
  for (CardRewardPresenter* s : slots) _cardRewardPresenters.emplace_back(s);
}

size_t RewardsPresenter::ShownRewards() const {
  const std::vector<CardReward>* rewards = _rewardsAssigner ? _rewardsAssigner->CardRewards() : nullptr;
  if (!rewards) return 0;
  return std::min(rewards->size(), _cardRewardPresenters.size());
}

void RewardsPresenter::CountRewards() {
  if (!_rewardsAssigner) return;  // scene error
  _rewardsAssigner->CountReward();
  if (!_moneyField) return;  // scene error
  _moneyField->SetEnabled(false);
  const std::vector<CardReward>* rewards = _rewardsAssigner->CardRewards();
  for (size_t i = 0; i < ShownRewards(); ++i) {
    CardRewardPresenter* slot = _cardRewardPresenters[i].Get();
    if (!slot) return;  // scene error
    slot->GetGameObject().SetActive(true);
    slot->PrepareView((*rewards)[i]);
  }
}

void RewardsPresenter::PrintRewards() {
  if (!_moneyField || !_rewardsAssigner) return;  // scene error
  _moneyField->SetEnabled(true);
  _moneyField->SetText("x0");
  _count.Kill();
  _count = sb::Tweens::Value<int>(
      0, _rewardsAssigner->GainedMoney(), _moneyCounterDuration,
      [label = _moneyField](int value) {
        if (label) label->SetText("x" + std::to_string(value));
      },
      _moneyField.Get());
  const std::vector<CardReward>* rewards = _rewardsAssigner->CardRewards();
  for (size_t i = 0; i < ShownRewards(); ++i) {
    CardRewardPresenter* slot = _cardRewardPresenters[i].Get();
    if (!slot) return;  // scene error
    slot->Print((*rewards)[i]);
  }
}

void RewardsPresenter::Reflect(sb::TypeBuilder<RewardsPresenter>& t) {
  t.Field("_moneyField", &RewardsPresenter::_moneyField)
      .Field("_moneyCounterDuration", &RewardsPresenter::_moneyCounterDuration)
      .Field("_rewardsAssigner", &RewardsPresenter::_rewardsAssigner)
      .Field("_cardRewardPresenters", &RewardsPresenter::_cardRewardPresenters)
      .Method("CountRewards", &RewardsPresenter::CountRewards)
      .Method("PrintRewards", &RewardsPresenter::PrintRewards);
}

}  // namespace game
