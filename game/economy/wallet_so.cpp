#include "game/economy/wallet_so.h"

#include <climits>

#include "engine/services/prefs.h"
#include "game/combat/i_costable.h"

namespace game {
namespace {

// A negative or non-numeric stored balance reads as 0, so the next payment
// lands on 0 instead of being dropped as a write below 0.
int ReadOrStore(const char* key) {
  if (sb::Prefs::HasKey(key)) return sb::Prefs::GetIntIn(key, 0, INT_MAX, 0);
  sb::Prefs::SetInt(key, 0);
  return 0;
}

}  // namespace

void WalletSO::Reflect(sb::TypeBuilder<WalletSO>& t) {
  t.Method("Replanish100", &WalletSO::Replanish100).Method("Replanish1000", &WalletSO::Replanish1000);
}

int WalletSO::Balance() const { return ReadOrStore(WALLET_KEY); }

void WalletSO::SetBalance(int value) {
  if (value < 0) return;
  sb::Prefs::SetInt(WALLET_KEY, value);
  BalanceChanged.Invoke();
}

int WalletSO::LastBalance() const { return ReadOrStore(OLD_WALLET_KEY); }

void WalletSO::SetLastBalance(int value) {
  if (value < 0) return;
  sb::Prefs::SetInt(OLD_WALLET_KEY, value);
}

bool WalletSO::IsAbleToBuy(const ICostable& costable) const { return Balance() >= costable.Price(); }

void WalletSO::Purchase(ICostable& costable) {
  const int price = costable.Price();
  // A negative price is bad catalogue data; selling at one would pay the
  // buyer. Refused like a purchase the balance cannot cover.
  if (price < 0 || !IsAbleToBuy(costable)) {
    costable.OnPurchaseFailed();
    return;
  }
  // The money and what it bought are saved together, or neither.
  sb::Prefs::Transaction purchase;
  const int balance = Balance();
  SetLastBalance(balance);
  SetBalance(balance - price);
  costable.OnPurchased();
}

void WalletSO::Replenish(int value) {
  if (value <= 0) return;
  sb::Prefs::Transaction payment;
  const int balance = Balance();
  SetLastBalance(balance);
  // Saturate: a wrapped sum would be negative, and the negative write would
  // be dropped, losing the whole payment.
  SetBalance(balance > INT_MAX - value ? INT_MAX : balance + value);
}

}  // namespace game
