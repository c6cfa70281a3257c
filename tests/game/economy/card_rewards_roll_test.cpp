#include "game/economy/card_rewards_roll.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/time/time.h"

namespace game {
namespace {

using Bounds = CardRewardsRoll::Bounds;

TEST(CardRewardsRoll, ThreeLockedAbilitiesGetOneOrTwoRewardsInCatalogueOrder) {
  sb::Random::InitState(20240611);
  const std::vector<Bounds> locked = {{1, 3}, {2, 2}, {4, 6}};
  std::map<int, int> byCount;
  std::map<int, int> byPosition;
  const int runs = 3000;
  for (int run = 0; run < runs; ++run) {
    const auto rewards = CardRewardsRoll::Roll(locked, 2);
    ASSERT_GE(rewards.size(), 1u);
    ASSERT_LE(rewards.size(), 2u);
    ++byCount[static_cast<int>(rewards.size())];
    for (size_t i = 0; i < rewards.size(); ++i) {
      if (i > 0) {
        EXPECT_LT(rewards[i - 1].position, rewards[i].position);
      }
      const Bounds& b = locked[rewards[i].position];
      EXPECT_GE(rewards[i].cards, b.minOpenAmount);
      EXPECT_LE(rewards[i].cards, b.maxOpenAmount);
      ++byPosition[rewards[i].position];
    }
  }
  // One and two rewards equally likely; every ability equally likely to survive.
  EXPECT_NEAR(byCount[1], runs / 2, runs / 20);
  for (int p = 0; p < 3; ++p) EXPECT_NEAR(byPosition[p], runs / 2, runs / 15) << p;
}

TEST(CardRewardsRoll, OneLockedAbilityAlwaysGetsItsCards) {
  sb::Random::InitState(7);
  for (int run = 0; run < 200; ++run) {
    const auto rewards = CardRewardsRoll::Roll({{3, 3}}, 2);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].cards, 3);  // min equal to max always rolls that number
  }
}

TEST(CardRewardsRoll, NoLockedAbilityOrNoRewardSlotGivesNothing) {
  sb::Random::InitState(1);
  EXPECT_TRUE(CardRewardsRoll::Roll({}, 2).empty());
  EXPECT_TRUE(CardRewardsRoll::Roll({{1, 2}, {1, 2}}, 0).empty());
}

TEST(CardRewardsRoll, TheSameSeedRollsTheSameRewards) {
  const std::vector<Bounds> locked = {{1, 5}, {1, 5}, {1, 5}, {1, 5}};
  sb::Random::InitState(99);
  const auto a = CardRewardsRoll::Roll(locked, 3);
  sb::Random::InitState(99);
  const auto b = CardRewardsRoll::Roll(locked, 3);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].cards, b[i].cards);
  }
}

TEST(CardRewardsRoll, CountsCoverTheWholeRangeAndSurviveTheExtremes) {
  sb::Random::InitState(3);
  std::map<int, int> seen;
  for (int i = 0; i < 500; ++i) ++seen[CardRewardsRoll::RollCount(2, 4)];
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(CardRewardsRoll::RollCount(5, 3), 5);
  EXPECT_GE(CardRewardsRoll::RollCount(2147483640, 2147483647), 2147483640);
  CardRewardsRoll::RollCount(-2147483647 - 1, 2147483647);  // no overflow
}

// The worked example: 10 needed, 8 owned, a roll of 5 is shown as 2 and the
// ability ends exactly at 10 even though the minimum opening is 3.
TEST(CardRewardsRoll, ATrimmedRewardEndsTheAbilityExactlyAtItsTotal) {
  struct Case {
    int cards, owned, total, min, max;
    int shown, booked;
  };
  const Case cases[] = {
      {5, 8, 10, 3, 6, 2, 10},  // trimmed, min raise capped at the total
      {4, 3, 10, 2, 4, 4, 7},   // fits: unchanged
      {2, 8, 10, 2, 4, 2, 10},  // exactly fills
      {3, 10, 10, 1, 3, 0, 10}, // already full (not locked in play)
      {3, 12, 10, 1, 3, 0, 10}, // stored above a lowered total: no negative reward
  };
  for (const Case& c : cases) {
    const int shown = CardRewardsRoll::TrimToMissing(c.cards, c.owned, c.total);
    EXPECT_EQ(shown, c.shown) << c.cards << " of " << c.owned << "/" << c.total;
    EXPECT_EQ(CardRewardsRoll::OpenedTotal(c.owned, shown, c.min, c.max, c.total), c.booked);
  }
}

TEST(CardRewardsRoll, OpeningCardsFollowsTheCatalogueExample) {
  // 10 needed, opening between 2 and 4.
  EXPECT_EQ(CardRewardsRoll::OpenedTotal(3, 1, 2, 4, 10), 5);
  EXPECT_EQ(CardRewardsRoll::OpenedTotal(3, 7, 2, 4, 10), 7);
  EXPECT_EQ(CardRewardsRoll::OpenedTotal(9, 3, 2, 4, 10), 10);
  // Crossed bounds: the minimum wins.
  EXPECT_EQ(CardRewardsRoll::OpenedTotal(0, 1, 5, 3, 10), 5);
}

TEST(CardRewardsRoll, MoneyIsKillsTimesPrice) {
  EXPECT_EQ(CardRewardsRoll::Money(7, 10), 70);
  EXPECT_EQ(CardRewardsRoll::Money(0, 10), 0);
  EXPECT_EQ(CardRewardsRoll::Money(12, 0), 0);
  EXPECT_EQ(CardRewardsRoll::Money(3, -10), 0);
  EXPECT_EQ(CardRewardsRoll::Money(100000, 100000), 2147483647);
}

}  // namespace
}  // namespace game
