#pragma once
// DailyRewardSO: the reward for the first start of each day, growing with a
// streak of days in a row. _rewards holds the coins of day 1, 2, ... of a
// streak (designer data); past its end the last one repeats. A day missed
// starts the streak again at day 1.
//
// Saved: DAILY_LAST_DAY_KEY, the day of the last reward (days since
// 1970-01-01), and DAILY_STREAK_KEY, the streak it paid. A day at or before
// the last paid one (the same day again, or a clock set back) pays nothing
// and changes nothing, so a reward is never paid twice. The coins and both
// keys are saved together through the wallet's payment.
//
// The day comes from the local clock unless SetToday fixed it (--date).

#include <optional>
#include <string>
#include <vector>

#include "engine/data/assets.h"
#include "engine/data/registry.h"

namespace game {

class WalletSO;

class DailyRewardSO : public sb::Asset {
 public:
  static constexpr const char* DAILY_LAST_DAY_KEY = "daily_last_day";
  static constexpr const char* DAILY_STREAK_KEY = "daily_streak";

  // Days since 1970-01-01 of a civil date; nullopt for a date that does not exist.
  static std::optional<int> DayOf(int year, int month, int day);
  // "YYYY-MM-DD" read strictly, or nullopt.
  static std::optional<int> ParseDate(const std::string& text);
  // The day now: the one SetToday fixed, else the local clock's.
  static int Today();
  static void SetToday(std::optional<int> day);

  struct Claim {
    int coins = 0;   // 0: nothing paid today
    int streak = 0;  // the streak day paid
  };
  // Pays the reward of `today` into the wallet if it is a new day.
  Claim ClaimFor(int today, WalletSO& wallet);
  // The coins of a streak day (1 = the first).
  int RewardOf(int streak) const;

  void SetRewards(std::vector<int> rewards) { _rewards = std::move(rewards); }
  static void Reflect(sb::TypeBuilder<DailyRewardSO>& t);

 private:
  std::vector<int> _rewards;
};

}  // namespace game
