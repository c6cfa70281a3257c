#include "game/economy/balance_presenter.h"

#include <climits>

#include "engine/core/game_object.h"
#include "engine/services/prefs.h"
#include "game/economy/big_numbers_formatter.h"

namespace game {

void BalancePresenter::Reflect(sb::TypeBuilder<BalancePresenter>& t) {
  t.Field("_textPresenter", &BalancePresenter::_textPresenter)
      .Field("_wallet", &BalancePresenter::_wallet).Required()
      .Method("Print", static_cast<void (BalancePresenter::*)()>(&BalancePresenter::Print))
      .Method("RefreshBalance", &BalancePresenter::RefreshBalance);
}

void BalancePresenter::OnFirstFrame() {
  Print();
  _wallet->BalanceChanged.Add(this, &BalancePresenter::RefreshBalance);
}

int BalancePresenter::LastPritnedBalance() const {
  const int balance = _wallet->Balance();
  // A balance is never negative; a stored one that is reads as the balance.
  if (sb::Prefs::HasKey(LAST_PRINTED_AMOUNT_KEY))
    return sb::Prefs::Read(sb::Prefs::IntKey{LAST_PRINTED_AMOUNT_KEY, 0, INT_MAX, balance});
  sb::Prefs::SetInt(LAST_PRINTED_AMOUNT_KEY, balance);
  return balance;
}

void BalancePresenter::SetLastPritnedBalance(int value) { sb::Prefs::SetInt(LAST_PRINTED_AMOUNT_KEY, value); }

void BalancePresenter::Print() {
  if (LastPritnedBalance() != _wallet->Balance()) {
    RefreshBalance();
  } else {
    Print(_wallet->Balance());
  }
}

void BalancePresenter::RefreshBalance() {
  // A change while a count runs (a purchase during the count from a run's
  // payment) restarts from the wallet's new "before" value; two counts
  // writing the same label in turn would flicker between them.
  _count.Kill();
  const int balance = _wallet->Balance();
  const int from = _wallet->LastBalance();
  // A tween first writes on the frame after it is made; the label shows the
  // start meanwhile, not whatever text it had.
  Print(from);
  _count = sb::Tweens::Value<int>(from, balance, COUNT_SECONDS,
                                  [this](int value) { Print(value); }, this);
  // Stored as the count starts, not when it ends: leaving the scene mid-count
  // must not count the same change again next time.
  SetLastPritnedBalance(balance);
}

void BalancePresenter::Print(int value) {
  if (_textPresenter) _textPresenter->SetText(BigNumbersFormatter::FormatValue(value));
}

}  // namespace game
