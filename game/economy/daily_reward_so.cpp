/*
 * Decides whether a day earns a reward and how much. Dates become plain day numbers, so a new day
 * or an unbroken streak is an integer comparison in ClaimFor. ClaimFor reads the last paid day and
 * streak from the prefs, looks the coins up through RewardOf and stores the result together with
 * the wallet payment.
 */
#include "game/economy/daily_reward_so.h"

#include <climits>
#include <ctime>

#include "engine/data/read_context.h"
#include "engine/services/prefs.h"
#include "game/economy/wallet_so.h"

namespace game {
namespace {

std::optional<int> g_today;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<int> DailyRewardSO::DayOf(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0)) return std::nullopt;
  // Days from the civil calendar (era-based, valid for every year here).
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yoe = y - era * 400;
  // Months count from March, which puts the leap day at the end of the shifted year. For
  // 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<int> DailyRewardSO::ParseDate(const std::string& text) {
  // The length is checked first, so the indexing below stays in bounds; a month 13 passes here and
  // is refused by DayOf.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  auto digits = [&](size_t from, size_t n) {
    int v = 0;
    for (size_t i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  return DayOf(digits(0, 4), digits(5, 2), digits(8, 2));
}

int DailyRewardSO::Today() {
  if (g_today) return *g_today;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A clock year outside 1970..9999 gives day 0.
  return DayOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(0);
}

void DailyRewardSO::SetToday(std::optional<int> day) { g_today = day; }

int DailyRewardSO::RewardOf(int streak) const {
  if (_rewards.empty() || streak < 1) return 0;
  // With three rewards, streak 5 reads index min(5, 3) - 1 = 2.
  return _rewards[static_cast<size_t>(std::min<int>(streak, static_cast<int>(_rewards.size())) - 1)];
}

DailyRewardSO::Claim DailyRewardSO::ClaimFor(int today, WalletSO& wallet) {
  Claim claim;
  const bool paidBefore = sb::Prefs::HasKey(DAILY_LAST_DAY_KEY);
  const int last = sb::Prefs::Read(sb::Prefs::IntKey{DAILY_LAST_DAY_KEY, 0, INT_MAX, -1});
  // A day already paid, or one before it: the clock went back.
  if (paidBefore && last >= 0 && today <= last) return claim;
  const int streak = sb::Prefs::Read(sb::Prefs::IntKey{DAILY_STREAK_KEY, 0, INT_MAX, 0});
  // Last paid day 100 with streak 3: day 101 gives 4, day 103 gives 1. The return above leaves
  // today > last, so last + 1 cannot overflow.
  claim.streak = paidBefore && last >= 0 && today == last + 1 && streak < INT_MAX ? streak + 1 : 1;
  claim.coins = RewardOf(claim.streak);
  // The coins and the day they are for: saved together or not at all.
  sb::Prefs::Transaction payment;
  sb::Prefs::SetInt(DAILY_LAST_DAY_KEY, today);
  sb::Prefs::SetInt(DAILY_STREAK_KEY, claim.streak);
  // Replenish ignores 0 coins, but the day and streak are stored all the same, so the streak goes
  // on.
  wallet.Replenish(claim.coins);
  return claim;
}

void DailyRewardSO::Reflect(sb::TypeBuilder<DailyRewardSO>& t) {
  t.Field("_rewards", &DailyRewardSO::_rewards);
  t.Check([](DailyRewardSO& d, sb::ReadContext& ctx) {
    ctx.SetField("_rewards");
    if (d._rewards.empty()) return ctx.FailMessage("lists no reward (the coins of day 1, 2, ... of a streak)");
    // A 0 passes: such a day pays nothing.
    for (size_t i = 0; i < d._rewards.size(); ++i)
      if (d._rewards[i] < 0) return ctx.FailMessage("[" + std::to_string(i) + "] must not be negative");
    return true;
  });
}

}  // namespace game
