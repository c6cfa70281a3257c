/*
 * Makes the three reward components available to content files by name, and returns early when
 * RewardsPresenter is already registered, so a repeated call adds nothing.
 */
#include "game/economy/register_result_presenters.h"

#include "game/economy/card_reward_presenter.h"
#include "game/economy/progress_loader_to_result.h"
#include "game/economy/rewards_presenter.h"

namespace game {

void RegisterResultPresenterTypes(sb::TypeRegistry& registry) {
  if (registry.Find<RewardsPresenter>()) return;
  registry.Add<CardRewardPresenter>("CardRewardPresenter");
  registry.Add<RewardsPresenter>("RewardsPresenter");
  registry.Add<ProgressLoaderToResult>("ProgressLoaderToResult");
}

}  // namespace game
