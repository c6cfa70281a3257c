/*
 * Carries the assigner's results to the money label and the card slots in two steps. CountRewards
 * books and prepares the slots, and PrintRewards later animates those same slots, pairing reward i
 * with slot i. PrintRewards books nothing itself, so if it runs first it counts up the money but
 * prints no cards.
 */
#include "game/economy/rewards_presenter.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"

namespace game {

void RewardsPresenter::SetCardRewardPresenters(std::vector<CardRewardPresenter*> slots) {
  _cardRewardPresenters.clear();
  for (CardRewardPresenter* s : slots) _cardRewardPresenters.emplace_back(s);
}

// Takes the smaller of the two counts: 3 rewards and 2 slots give 2, and the third reward is still
// claimed but not drawn. The 0 for missing rewards also keeps both callers' loops from
// dereferencing a null list.
size_t RewardsPresenter::ShownRewards() const {
  const std::vector<CardReward>* rewards = _rewardsAssigner ? _rewardsAssigner->CardRewards() : nullptr;
  if (!rewards) return 0;
  return std::min(rewards->size(), _cardRewardPresenters.size());
}

void RewardsPresenter::CountRewards() {
  // The result screen's template leaves the assigner to the level that holds it.
  if (!_rewardsAssigner) return ReportFault("_rewardsAssigner is empty");
  _rewardsAssigner->CountReward();
  _moneyField->SetEnabled(false);
  const std::vector<CardReward>* rewards = _rewardsAssigner->CardRewards();
  for (size_t i = 0; i < ShownRewards(); ++i) {
    CardRewardPresenter* slot = _cardRewardPresenters[i].Get();
    slot->GetGameObject().SetActive(true);
    slot->PrepareView((*rewards)[i]);
  }
}

void RewardsPresenter::PrintRewards() {
  if (!_rewardsAssigner) return ReportFault("_rewardsAssigner is empty");
  _moneyField->SetEnabled(true);
  _moneyField->SetText("x0");
  // Ends a count left from an earlier call, so two counts do not write to the label at once.
  _count.Kill();
  // The end value is counted anew from the enemy list. It matches the booked sum only while the
  // enemies' healths stay as they were.
  _count = sb::Tweens::Value<int>(
      0, _rewardsAssigner->GainedMoney(), _moneyCounterDuration,
      [label = _moneyField](int value) {
        if (label) label->SetText("x" + std::to_string(value));
      },
      _moneyField.Get());
  const std::vector<CardReward>* rewards = _rewardsAssigner->CardRewards();
  for (size_t i = 0; i < ShownRewards(); ++i) {
    _cardRewardPresenters[i]->Print((*rewards)[i]);
  }
}

void RewardsPresenter::Reflect(sb::TypeBuilder<RewardsPresenter>& t) {
  t.Field("_moneyField", &RewardsPresenter::_moneyField).Required()
      .Field("_moneyCounterDuration", &RewardsPresenter::_moneyCounterDuration)
      .Field("_rewardsAssigner", &RewardsPresenter::_rewardsAssigner)
      .Field("_cardRewardPresenters", &RewardsPresenter::_cardRewardPresenters).Required()
      .Method("CountRewards", &RewardsPresenter::CountRewards)
      .Method("PrintRewards", &RewardsPresenter::PrintRewards);
}

}  // namespace game
