/*
 * Runs the end-of-level reward count against in-memory prefs, a catalogue of abilities and a
 * wallet. CountReward rolls cards for abilities that are still locked, books them into the prefs
 * and leaves the list in CardRewards, which is null until the first call. A test must store the
 * owned card counts before calling it, since they decide what is locked and how far a roll is
 * trimmed.
 */
#include "game/economy/rewards_assigner.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"
#include "game/economy/card_rewards_roll.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_controller.h"
#include "game/combat/abbility_info.h"

namespace game {
namespace {

class Rewards : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Log::SetSink([](bool, std::string_view) {});
    // A fixed seed makes the rolls repeat from run to run, so a failure can be reproduced.
    sb::Random::InitState(1234);
  }
  void TearDown() override {
    sb::Log::SetSink(nullptr);
    sb::Prefs::Close();
  }
  // A catalogue entry needing `total` cards, opening min..max per reward.
  static AbbilityInfo Entry(const char* name, int total, int min, int max) {
    return AbbilityInfo(nullptr, nullptr, nullptr, total, 0, min, max, 50, name);
  }
  // The catalogue and wallet are fixture members handed over by address, so assigners made in one
  // test share the same balance and abilities.
  RewardsAssigner* MakeAssigner(int maxCards) {
    auto* a = world.ActiveScene().CreateObject("Result").AddComponent<RewardsAssigner>();
    a->SetCollection(&catalogue);
    a->SetWallet(&wallet);
    a->SetPricePerEnemy(10);
    a->SetMaxCardsReward(maxCards);
    return a;
  }

  sb::World world;
  AbbilitiesCollectionSO catalogue;
  WalletSO wallet;
};

TEST_F(Rewards, SevenOfTwelveKilledCountAsSeven) {
  std::vector<sb::Ref<EnemyController>> enemies;
  for (int i = 0; i < 12; ++i) {
    auto& go = world.ActiveScene().CreateObject("Enemy");
    auto* target = go.AddComponent<EnemyAbbilityTarget>();
    auto* enemy = go.AddComponent<EnemyController>();
    // Confirms that the target is what the controller reports as its receiver; otherwise setting
    // its health to 0 below would not count as a kill.
    ASSERT_EQ(enemy->DamageReciever(), target);
    if (i < 7) target->SetHealth(0);
    enemies.emplace_back(enemy);
  }
  EXPECT_EQ(RewardsAssigner::CountKilled(enemies), 7);
  EXPECT_EQ(CardRewardsRoll::Money(RewardsAssigner::CountKilled(enemies), 10), 70);
}

TEST_F(Rewards, ThreeLockedAbilitiesGetAtMostTwoRewardsAndOneUnlockedNone) {
  catalogue.SetAbbilities({Entry("lasers", 5, 1, 2), Entry("fist", 5, 1, 2), Entry("wings", 5, 1, 2),
                           Entry("fireball", 5, 1, 2)});
  // 5 stored cards meet the total of 5, so fireball is unlocked and must not appear among the
  // rewards.
  sb::Prefs::SetInt(std::string("fireball") + game::AbbilityInfo::KEY_SUFFIX, 5);
  for (int run = 0; run < 50; ++run) {
    // Counts booked by the previous run are cleared, which keeps three abilities locked and lets
    // the stored value be compared directly with the reward's cards.
    for (const char* n : {"lasers", "fist", "wings"}) sb::Prefs::SetInt(std::string(n) + "_unlocked_cards_amount_key", 0);
    RewardsAssigner* a = MakeAssigner(2);
    a->CountReward();
    ASSERT_NE(a->CardRewards(), nullptr);
    const auto& rewards = *a->CardRewards();
    ASSERT_GE(rewards.size(), 1u);
    ASSERT_LE(rewards.size(), 2u);
    // Starts below index 0 so that the first reward passes; the strict comparison then proves
    // catalogue order and rules out two rewards for one ability.
    int previous = -1;
    for (const CardReward& r : rewards) {
      EXPECT_NE(r.Abbility()->Name(), "fireball");
      const int index = catalogue.AbblityIndex(r.Abbility());
      EXPECT_GT(index, previous);
      previous = index;
      EXPECT_EQ(sb::Prefs::GetInt(r.Abbility()->Key(), -1), r.CardsToUnlock());
    }
    EXPECT_EQ(wallet.Balance(), 0);  // no enemies, no money
  }
}

TEST_F(Rewards, ATrimmedRewardEndsTheAbilityExactlyAtItsTotal) {
  // Equal bounds make the roll 5 whatever the seed. With 8 of 10 owned it is trimmed to 2 and the
  // stored count ends at 10.
  catalogue.SetAbbilities({Entry("lasers", 10, 5, 5)});
  sb::Prefs::SetInt(std::string("lasers") + game::AbbilityInfo::KEY_SUFFIX, 8);
  RewardsAssigner* a = MakeAssigner(2);
  a->CountReward();
  ASSERT_EQ(a->CardRewards()->size(), 1u);
  const CardReward& r = a->CardRewards()->front();
  EXPECT_EQ(r.CardsToUnlock(), 2);
  EXPECT_EQ(r.ToString(), "lasers open 2 cards");
  EXPECT_EQ(sb::Prefs::GetInt(std::string("lasers") + game::AbbilityInfo::KEY_SUFFIX, -1), 10);
  EXPECT_TRUE(catalogue.Abbilities()[0].IsUnlocked());
}

TEST_F(Rewards, EverythingUnlockedBooksNoCardsAndASecondCountBooksNothing) {
  catalogue.SetAbbilities({Entry("lasers", 3, 1, 2)});
  sb::Prefs::SetInt(std::string("lasers") + game::AbbilityInfo::KEY_SUFFIX, 3);
  RewardsAssigner* a = MakeAssigner(2);
  EXPECT_EQ(a->CardRewards(), nullptr);
  a->CountReward();
  ASSERT_NE(a->CardRewards(), nullptr);
  EXPECT_TRUE(a->CardRewards()->empty());
  // Locks the ability again, so a repeated count would have something to give. The list staying
  // empty and the stored 0 show that the second call does nothing.
  sb::Prefs::SetInt(std::string("lasers") + game::AbbilityInfo::KEY_SUFFIX, 0);
  a->CountReward();
  EXPECT_TRUE(a->CardRewards()->empty());
  EXPECT_EQ(sb::Prefs::GetInt(std::string("lasers") + game::AbbilityInfo::KEY_SUFFIX, -1), 0);
}

}  // namespace
}  // namespace game
