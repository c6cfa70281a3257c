#pragma once
// WalletSO: the soft-currency wallet, one asset shared by every scene that
// shows or spends money.
//
// Two persisted integers, never cached: "wallet" (the balance) and
// "old_wallet" (the balance just before the latest payment or purchase, which
// the balance counters count from). Both are created with 0 on their first
// read and are never negative: negative writes are ignored.
//
// BalanceChanged lives as long as the asset, across scene loads; listeners
// added by scene components are skipped once their component is destroyed,
// so a component passes itself as the owner when it listens.

#include "engine/data/assets.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class ICostable;

class WalletSO : public sb::Asset {
 public:
  static constexpr const char* WALLET_KEY = "wallet";
  static constexpr const char* OLD_WALLET_KEY = "old_wallet";

  static void Reflect(sb::TypeBuilder<WalletSO>& t);

  // Raised after every accepted write of the balance, inside the write.
  sb::Event<> BalanceChanged;

  int Balance() const;
  // Ignored when negative; otherwise stored, then BalanceChanged.
  void SetBalance(int value);
  int LastBalance() const;
  // Ignored when negative; raises nothing.
  void SetLastBalance(int value);

  // Balance >= price.
  bool IsAbleToBuy(const ICostable& costable) const;
  // Takes the price (balance listeners run before the costable is told) and
  // calls costable.OnPurchased(), or calls costable.OnPurchaseFailed() and
  // changes nothing. Exactly one of the two calls, always.
  void Purchase(ICostable& costable);
  // Pays value in, remembering the balance before in LastBalance. Nothing at
  // all happens for 0 or less. The balance saturates at the largest int.
  void Replenish(int value);

  // Developer commands.
  void Replanish100() { Replenish(100); }
  void Replanish1000() { Replenish(1000); }
};

}  // namespace game
