/*
 * Adds the economy's components and assets to the type registry under fixed string names, the two
 * assets with sb::Asset as their base.
 */
#include "game/economy/register_economy.h"

#include "game/economy/balance_presenter.h"
#include "game/economy/current_level_presenter.h"
#include "game/economy/daily_reward_presenter.h"
#include "game/economy/daily_reward_so.h"
#include "game/economy/rewards_assigner.h"
#include "game/economy/wallet_developer_keys.h"
#include "game/economy/wallet_so.h"

namespace game {

void RegisterEconomyTypes(sb::TypeRegistry& registry) {
  // WalletSO stands for the whole set: it is added first, so a repeated call finds it and adds
  // nothing.
  if (registry.Find<WalletSO>()) return;
  registry.Add<WalletSO, sb::Asset>("WalletSO");
  registry.Add<WalletDeveloperKeys>("WalletDeveloperKeys");
  registry.Add<RewardsAssigner>("RewardsAssigner");
  registry.Add<BalancePresenter>("BalancePresenter");
  registry.Add<CurrentLevelPresenter>("CurrentLevelPresenter");
  registry.Add<DailyRewardSO, sb::Asset>("DailyRewardSO");
  registry.Add<DailyRewardPresenter>("DailyRewardPresenter");
}

}  // namespace game
