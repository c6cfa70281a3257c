// The daily reward: once a day, growing with a streak of days in a row,
// never paid twice (the same day again, a clock set back), saved with the
// coins; and the --date form.

#include <gtest/gtest.h>

#include <climits>

#include "engine/services/prefs.h"
#include "game/economy/daily_reward_so.h"
#include "game/economy/wallet_so.h"

namespace game {
namespace {

struct Daily : ::testing::Test {
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    reward.SetRewards({50, 75, 100});
  }
  void TearDown() override { sb::Prefs::Close(); }
  DailyRewardSO reward;
  WalletSO wallet;
};

TEST_F(Daily, TheStreakGrowsDayByDayAndAClockSetBackPaysNothing) {
  struct Step {
    int day, coins, streak, balance;
  };
  const Step steps[] = {
      {100, 50, 1, 50},    // the first start ever
      {100, 0, 0, 50},     // the same day again
      {101, 75, 2, 125},   // the next day
      {102, 100, 3, 225},
      {103, 100, 4, 325},  // past the list the last reward repeats
      {90, 0, 0, 325},     // the clock set back
      {103, 0, 0, 325},    // and forward again to the day already paid
      {105, 50, 1, 375},   // a day missed: day 1 again
  };
  for (const Step& s : steps) {
    const DailyRewardSO::Claim c = reward.ClaimFor(s.day, wallet);
    EXPECT_EQ(c.coins, s.coins) << s.day;
    EXPECT_EQ(c.streak, s.streak) << s.day;
    EXPECT_EQ(wallet.Balance(), s.balance) << s.day;
  }
  EXPECT_EQ(sb::Prefs::GetInt(DailyRewardSO::DAILY_LAST_DAY_KEY, -1), 105);
  EXPECT_EQ(sb::Prefs::GetInt(DailyRewardSO::DAILY_STREAK_KEY, -1), 1);
  EXPECT_EQ(wallet.LastBalance(), 325) << "paid like any payment, so the menu counts it up";
}

TEST_F(Daily, ADamagedSavedDayStartsAFreshStreak) {
  sb::Prefs::SetString(DailyRewardSO::DAILY_LAST_DAY_KEY, "yesterday");
  sb::Prefs::SetInt(DailyRewardSO::DAILY_STREAK_KEY, INT_MAX);
  const DailyRewardSO::Claim c = reward.ClaimFor(200, wallet);
  EXPECT_EQ(c.streak, 1);
  EXPECT_EQ(c.coins, 50);
}

TEST(DailyDates, DaysCountFrom1970AndOnlyRealDatesParse) {
  EXPECT_EQ(DailyRewardSO::ParseDate("1970-01-01"), 0);
  EXPECT_EQ(DailyRewardSO::ParseDate("1970-01-02"), 1);
  EXPECT_EQ(DailyRewardSO::ParseDate("2000-03-01"), 11017);
  EXPECT_EQ(DailyRewardSO::ParseDate("2024-02-29"), 19782);
  EXPECT_EQ(*DailyRewardSO::ParseDate("2027-01-01") + 1, *DailyRewardSO::ParseDate("2027-01-02"));
  EXPECT_EQ(*DailyRewardSO::ParseDate("2026-12-31") + 1, *DailyRewardSO::ParseDate("2027-01-01"));
  for (const char* bad : {"2023-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "1969-12-31", "2027-1-5",
                          "27-01-05", "2027/01/05", "2027-01-05x", ""})
    EXPECT_FALSE(DailyRewardSO::ParseDate(bad)) << bad;
  DailyRewardSO::SetToday(42);
  EXPECT_EQ(DailyRewardSO::Today(), 42);
  DailyRewardSO::SetToday(std::nullopt);
  EXPECT_GT(DailyRewardSO::Today(), *DailyRewardSO::ParseDate("2020-01-01")) << "the clock's day";
}

}  // namespace
}  // namespace game
