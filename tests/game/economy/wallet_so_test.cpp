/*
 * Exercises the wallet through the two prefs keys it keeps, the current balance and the balance
 * before the last change. Tests seed those keys directly, call the wallet, then check the stored
 * values, the notifications collected in changes and the callbacks a purchasable thing received.
 * Prefs must be open before the first read, because even reading a missing balance writes a zero.
 */
#include "game/economy/wallet_so.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/prefs.h"
#include "game/combat/i_costable.h"

namespace game {
namespace {

// Records what the wallet told it, and the balance the wallet's listeners saw.
class CountedThing : public ICostable {
 public:
  explicit CountedThing(int price) : _price(price) {}
  int Price() const override { return _price; }
  void OnPurchased() override { calls.push_back("purchased"); }
  void OnPurchaseFailed() override { calls.push_back("failed"); }
  std::vector<std::string> calls;

 private:
  int _price;
};

class Wallet : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    // The null owner ties this listener to no object. It reads the balance back inside the
    // callback, so changes shows what a listener sees at that moment.
    wallet.BalanceChanged.Add(nullptr, [this] { changes.push_back(wallet.Balance()); });
  }
  void TearDown() override { sb::Prefs::Close(); }
  // Writes past the wallet, so seeding raises no BalanceChanged and changes stays empty until the
  // wallet itself acts.
  void Store(int balance, int old) {
    sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, balance);
    sb::Prefs::SetInt(game::WalletSO::OLD_WALLET_KEY, old);
  }

  WalletSO wallet;
  std::vector<int> changes;
};

TEST_F(Wallet, FirstReadsCreateBothKeysWithZero) {
  EXPECT_EQ(wallet.Balance(), 0);
  EXPECT_TRUE(sb::Prefs::HasKey(game::WalletSO::WALLET_KEY));
  EXPECT_EQ(wallet.LastBalance(), 0);
  EXPECT_TRUE(sb::Prefs::HasKey(game::WalletSO::OLD_WALLET_KEY));
  EXPECT_TRUE(changes.empty());
}

TEST_F(Wallet, ReplenishingNothingOrANegativeAmountChangesNothing) {
  Store(50, 20);
  // The smallest int is included because it has no positive counterpart, so negating it would
  // overflow.
  for (int amount : {0, -5, -2147483647 - 1}) {
    wallet.Replenish(amount);
    EXPECT_EQ(sb::Prefs::GetInt(game::WalletSO::WALLET_KEY, -1), 50) << amount;
    EXPECT_EQ(sb::Prefs::GetInt(game::WalletSO::OLD_WALLET_KEY, -1), 20) << amount;
  }
  EXPECT_TRUE(changes.empty());
}

TEST_F(Wallet, ReplenishRemembersTheBalanceBeforeAndRaisesOnce) {
  Store(50, 20);
  wallet.Replenish(70);
  EXPECT_EQ(wallet.Balance(), 120);
  EXPECT_EQ(wallet.LastBalance(), 50);
  // Two keys are written but one notification is expected, carrying the new balance.
  EXPECT_EQ(changes, std::vector<int>{120});
}

TEST_F(Wallet, APaymentThatWouldOverflowFillsTheWalletInsteadOfBeingLost) {
  // The sum would pass the largest int by 353, so the balance stops at 2147483647 while the
  // previous balance is still recorded exactly.
  Store(2147483000, 0);
  wallet.Replenish(1000);
  EXPECT_EQ(wallet.Balance(), 2147483647);
  EXPECT_EQ(wallet.LastBalance(), 2147483000);
}

// A damaged save (a negative or non-numeric balance) reads as 0, so the next
// payment lands instead of being refused as a write below 0.
TEST_F(Wallet, ABadStoredBalanceReadsAsZeroAndThePaymentAfterItIsKept) {
  // The second pass overwrites the 30 left by the first with text, so both kinds of damage start
  // from a bad value.
  for (bool asText : {false, true}) {
    if (asText) sb::Prefs::SetString(game::WalletSO::WALLET_KEY, "lots");
    else sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, -500);
    EXPECT_EQ(wallet.Balance(), 0);
    wallet.Replenish(30);
    EXPECT_EQ(wallet.Balance(), 30);
    EXPECT_EQ(sb::Prefs::GetInt(game::WalletSO::WALLET_KEY, -1), 30);
  }
}

TEST_F(Wallet, NegativeWritesAreIgnoredSilently) {
  Store(10, 5);
  wallet.SetBalance(-1);
  wallet.SetLastBalance(-1);
  EXPECT_EQ(wallet.Balance(), 10);
  EXPECT_EQ(wallet.LastBalance(), 5);
  EXPECT_TRUE(changes.empty());
  // Zero is the lowest accepted balance, and unlike the refused -1 it is announced.
  wallet.SetBalance(0);
  EXPECT_EQ(changes, std::vector<int>{0});
}

TEST_F(Wallet, ABalanceEqualToThePriceBuysAndLeavesZero) {
  Store(120, 7);
  CountedThing card(120);
  // The balance listeners run before the bought thing is handed over.
  wallet.BalanceChanged.Add(nullptr, [&] { EXPECT_TRUE(card.calls.empty()); });
  EXPECT_TRUE(wallet.IsAbleToBuy(card));
  wallet.Purchase(card);
  EXPECT_EQ(card.calls, std::vector<std::string>{"purchased"});
  EXPECT_EQ(wallet.Balance(), 0);
  EXPECT_EQ(wallet.LastBalance(), 120);
  EXPECT_EQ(changes, std::vector<int>{0});
}

// The stored 7 must survive too: a refused purchase may not overwrite the previous balance.
TEST_F(Wallet, OneShortOfThePriceFailsAndTouchesNothing) {
  Store(119, 7);
  CountedThing card(120);
  EXPECT_FALSE(wallet.IsAbleToBuy(card));
  wallet.Purchase(card);
  EXPECT_EQ(card.calls, std::vector<std::string>{"failed"});
  EXPECT_EQ(sb::Prefs::GetInt(game::WalletSO::WALLET_KEY, -1), 119);
  EXPECT_EQ(sb::Prefs::GetInt(game::WalletSO::OLD_WALLET_KEY, -1), 7);
  EXPECT_TRUE(changes.empty());
}

// Subtracting -50 would raise the balance from 10 to 60, so the purchase has to fail although 10
// is more than the price.
TEST_F(Wallet, ANegativePriceIsRefusedRatherThanPayingTheBuyer) {
  Store(10, 0);
  CountedThing odd(-50);
  wallet.Purchase(odd);
  EXPECT_EQ(odd.calls, std::vector<std::string>{"failed"});
  EXPECT_EQ(wallet.Balance(), 10);
}

TEST_F(Wallet, TheDeveloperCommandsPayInHundredAndThousand) {
  wallet.Replanish100();
  wallet.Replanish1000();
  EXPECT_EQ(wallet.Balance(), 1100);
  // The second payment started from the 100 left by the first.
  EXPECT_EQ(wallet.LastBalance(), 100);
}

TEST_F(Wallet, AListenerWhoseOwnerWasDestroyedIsNotCalled) {
  int calls = 0;
  {
    // Leaving this block destroys the owner before the payment. The fixture's listener, which has
    // no owner, still runs and gives the single entry in changes.
    WalletSO owner;  // any Object stands for a scene component here
    wallet.BalanceChanged.Add(&owner, [&] { ++calls; });
  }
  wallet.Replenish(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(changes.size(), 1u);
}

}  // namespace
}  // namespace game
