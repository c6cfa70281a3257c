#include <gtest/gtest.h>

#include <string>

#include "game/combat/abbilities_collection_so.h"
#include "game/combat/abbility_info.h"
#include "game/economy/balance_presenter.h"
#include "game/economy/daily_reward_so.h"
#include "game/economy/wallet_so.h"
#include "game/flow/level_loader_so.h"
#include "game/ui/sound_controller.h"
#include "game/ui/vibration_controller.h"

namespace {

// Every other test names the saved keys by their constants; this one holds
// the constants to the spelling players' saves already carry, so a rename
// cannot strand anyone's progress.
TEST(SavedKeys, KeepTheSpellingSavesCarry) {
  const std::pair<std::string, const char*> keys[] = {
      {game::LevelLoaderSO::CURRENT_LEVEL_KEY, "current_level"},
      {game::LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX, "last_unlocked_level_index"},
      {game::LevelLoaderSO::LAST_PLAYED_SCENE_INDEX, "last_played_scene_index"},
      {game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, "picked_abbility_index"},
      {game::AbbilityInfo::KEY_SUFFIX, "_unlocked_cards_amount_key"},
      {game::AbbilityInfo::UPGRADE_LEVEL_KEY_SUFFIX, "_upgrade_level_key"},
      {game::DailyRewardSO::DAILY_LAST_DAY_KEY, "daily_last_day"},
      {game::DailyRewardSO::DAILY_STREAK_KEY, "daily_streak"},
      {game::WalletSO::WALLET_KEY, "wallet"},
      {game::WalletSO::OLD_WALLET_KEY, "old_wallet"},
      {game::BalancePresenter::LAST_PRINTED_AMOUNT_KEY, "last_printed_balance"},
      {std::string(game::SoundController::kStateKey), "sound_state"},
      {std::string(game::VibrationController::kStateKey), "vibration_state"},
  };
  for (const auto& [constant, saved] : keys) EXPECT_EQ(constant, saved);
}

}  // namespace
