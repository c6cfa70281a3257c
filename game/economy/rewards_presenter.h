#pragma once
// RewardsPresenter: the result screen's rewards. CountRewards (from the
// screen's Show) books the run's money and cards through the assigner and
// lays the card slots out in their state before the reward, one slot per
// reward in order; slots beyond the rewards stay as the scene left them.
// PrintRewards (a scene binding, once the screen's reveal is over) counts
// the money up as "x{n}", never abbreviated, and has every used slot count
// its cards.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "game/economy/card_reward_presenter.h"
#include "game/economy/rewards_assigner.h"

namespace game {

class RewardsPresenter : public sb::Component {
 public:
  void CountRewards();
  void PrintRewards();

  void SetMoneyField(sb::Label* label) { _moneyField.Reset(label); }
  void SetMoneyCounterDuration(float seconds) { _moneyCounterDuration = seconds; }
  void SetRewardsAssigner(RewardsAssigner* assigner) { _rewardsAssigner.Reset(assigner); }
  void SetCardRewardPresenters(std::vector<CardRewardPresenter*> slots);

  static void Reflect(sb::TypeBuilder<RewardsPresenter>& t);

 private:
  // The rewards to show (null before CountRewards) and how many slots they fill.
  size_t ShownRewards() const;

  sb::Ref<sb::Label> _moneyField;
  float _moneyCounterDuration = 1;
  sb::Ref<RewardsAssigner> _rewardsAssigner;
  std::vector<sb::Ref<CardRewardPresenter>> _cardRewardPresenters;
  sb::Tween _count;
};

}  // namespace game
