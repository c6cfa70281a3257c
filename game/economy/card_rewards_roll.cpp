#include "game/economy/card_rewards_roll.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/time/time.h"

namespace game {

int CardRewardsRoll::RollCount(int min, int max) {
  if (max < min) return min;
  // max + 1 would overflow at INT_MAX; the draw over the span does not.
  const int64_t span = static_cast<int64_t>(max) - min + 1;
  if (span > INT_MAX) return static_cast<int>(min + static_cast<int64_t>(sb::Random::NextU32() % span));
  return sb::Random::Range(min, static_cast<int>(min + span));
}

std::vector<CardRewardsRoll::Reward> CardRewardsRoll::Roll(const std::vector<Bounds>& locked, int maxCardsReward) {
  std::vector<Reward> rewards;
  rewards.reserve(locked.size());
  for (size_t i = 0; i < locked.size(); ++i)
    rewards.push_back({static_cast<int>(i), RollCount(locked[i].minOpenAmount, locked[i].maxOpenAmount)});
  const int k = maxCardsReward < 1 ? 0 : RollCount(1, maxCardsReward);
  while (static_cast<int>(rewards.size()) > k)
    rewards.erase(rewards.begin() + sb::Random::Range(0, static_cast<int>(rewards.size())));
  return rewards;
}

int CardRewardsRoll::TrimToMissing(int cards, int owned, int total) {
  if (static_cast<int64_t>(owned) + cards <= total) return cards;
  // A count already at or past the total (the total was lowered in an
  // update) leaves nothing to open, rather than a negative reward.
  return std::max(0, total - owned);
}

int CardRewardsRoll::OpenedTotal(int owned, int amount, int minOpenAmount, int maxOpenAmount, int total) {
  int n = std::min(amount, maxOpenAmount);
  n = std::max(n, minOpenAmount);
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(owned) + n, total));
}

int CardRewardsRoll::Money(int killed, int pricePerEnemy) {
  if (killed <= 0 || pricePerEnemy <= 0) return 0;
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(killed) * pricePerEnemy, INT_MAX));
}

}  // namespace game
