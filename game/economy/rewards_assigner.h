#pragma once
// RewardsAssigner: books a run's rewards when the result screen opens, on a
// win and on a loss alike: money for every killed enemy into the wallet,
// then cards for one to _maxCardsReward of the still locked abilities.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/card_reward.h"
#include "game/economy/wallet_so.h"

namespace game {

class EnemyController;

class RewardsAssigner : public sb::Component {
 public:
  static void Reflect(sb::TypeBuilder<RewardsAssigner>& t);

  // Killed enemies of the level (health 0 or less) x _pricePerEnemy,
  // computed afresh on every read from the registry's enemy list.
  int GainedMoney();
  // Pays GainedMoney, rolls the card rewards and claims them. Books once per
  // run: a second call (the result screen shown again) changes nothing.
  void CountReward();
  // The run's card rewards in catalogue order; null until CountReward ran.
  const std::vector<CardReward>* CardRewards() const { return _cardRewards ? &*_cardRewards : nullptr; }

  // Enemies whose health is 0 or less; missing ones do not count.
  static int CountKilled(const std::vector<sb::Ref<EnemyController>>& enemies);

  void SetCollection(AbbilitiesCollectionSO* c) { _abbilitiesCollection.Reset(c); }
  void SetWallet(WalletSO* w) { _wallet.Reset(w); }
  void SetPricePerEnemy(int price) { _pricePerEnemy = price; }
  void SetMaxCardsReward(int max) { _maxCardsReward = max; }

 private:
  sb::Ref<AbbilitiesCollectionSO> _abbilitiesCollection;
  sb::Ref<WalletSO> _wallet;
  int _pricePerEnemy = 0;
  int _maxCardsReward = 2;
  std::vector<sb::Ref<EnemyController>> _enemies;
  std::optional<std::vector<CardReward>> _cardRewards;
};

}  // namespace game
