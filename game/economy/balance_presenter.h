#pragma once
// BalancePresenter: a balance label (the main menu's, or any other). Prints
// the balance in the short format and counts it up or down, in 0.5 s, from
// the balance before the latest change whenever the balance changes, or when
// the label last finished at another value ("last_printed_balance").

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "game/economy/wallet_so.h"

namespace game {

class BalancePresenter : public sb::Component {
 public:
  static constexpr const char* LAST_PRINTED_AMOUNT_KEY = "last_printed_balance";
  static constexpr float COUNT_SECONDS = 0.5f;

  static void Reflect(sb::TypeBuilder<BalancePresenter>& t);

  // Counts when the label last printed another balance, otherwise prints it.
  void Print();
  // Counts from the wallet's LastBalance to its Balance, and remembers the
  // Balance as printed as the count starts.
  void RefreshBalance();
  // Sets the label to the short format of value.
  void Print(int value);

  // The balance the label last counted to. The first read stores the current
  // balance, so a first start prints without counting.
  int LastPritnedBalance() const;
  void SetLastPritnedBalance(int value);

  void SetLabel(sb::Label* label) { _textPresenter.Reset(label); }
  void SetWallet(WalletSO* wallet) { _wallet.Reset(wallet); }

  void OnFirstFrame() override;

 private:
  sb::Ref<sb::Label> _textPresenter;
  sb::Ref<WalletSO> _wallet;
  sb::Tween _count;
};

}  // namespace game
