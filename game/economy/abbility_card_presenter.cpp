/*
 * Drives one ability card from two sources, the cards owned for the ability and the wallet's
 * balance. Init binds the ability and paints it, a balance change repaints it, and a purchase
 * repaints it with a sliding bar. The button is only ever switched off by painting;
 * EnableBuyButton is the one way to switch it on.
 */
#include "game/economy/abbility_card_presenter.h"

#include "game/combat/abbilities_collection_so.h"
#include "game/combat/abbility_info.h"
#include "game/economy/abbility_card_view.h"
#include "game/economy/wallet_so.h"
#include "game/ui/custom_button.h"
#include "game/ui/ui_float_text_presenter.h"

namespace game {

void AbbilityCardPresenter::Set(AbbilityCardView* view, CustomButton* button, WalletSO* wallet,
                                UIFloatTextPresenter* floatText) {
  _cardView.Reset(view);
  _buyCardsButton.Reset(button);
  _wallet.Reset(wallet);
  _floatText.Reset(floatText);
}

void AbbilityCardPresenter::Init(AbbilityInfo* currentAbbility, AbbilitiesCollectionSO* abbilitiesCollection) {
  _currentAbbility = currentAbbility;
  _abbilitiesCollection.Reset(abbilitiesCollection);
  Print(false);
  DisableBuyButton();
  // One more listener per Init; repainting twice paints the same card.
  if (_wallet) _wallet->BalanceChanged.Add(this, &AbbilityCardPresenter::OnBalanceChanged);
}

// With 10 cards needed, 9 owned is locked and 10 is not. No ability also reads as not locked, so
// callers that use the ability check it separately.
bool AbbilityCardPresenter::IsLocked() const {
  return _currentAbbility && _currentAbbility->LoadUnlockedCardsAmount() < _currentAbbility->CardsToUnlock();
}

void AbbilityCardPresenter::Print(bool useSmoothBar) {
  if (!_currentAbbility || !_cardView) return;
  _cardView->PrintInfo(*_currentAbbility, useSmoothBar);
  // An unlocked card returns before DisableChoose, so a repaint leaves its picked outline alone,
  // while a locked card loses it on every paint.
  if (!IsLocked()) {
    DisableBuyButton();
    return;
  }
  // When affordable, the button keeps its state, so a button already enabled stays live for the
  // next card.
  if (CanBuy()) {
    _cardView->AbleToBuy();
  } else {
    _cardView->UnnableToBuy();
    DisableBuyButton();
  }
  _cardView->DisableChoose();
}

bool AbbilityCardPresenter::CanBuy() const {
  return _wallet && _currentAbbility && _wallet->IsAbleToBuy(*_currentAbbility);
}

void AbbilityCardPresenter::EnableBuyButton() {
  if (IsLocked() && _buyCardsButton) _buyCardsButton->SetEnabled(true);
}

void AbbilityCardPresenter::DisableBuyButton() {
  if (_buyCardsButton) _buyCardsButton->SetEnabled(false);
}

void AbbilityCardPresenter::OnPicked() {
  if (_cardView) _cardView->Choose();
}

void AbbilityCardPresenter::DisablePick() {
  if (_cardView) _cardView->DisableChoose();
}

void AbbilityCardPresenter::TryPurchase() {
  // CanBuy also proves that the wallet and the ability are set, which the next line dereferences.
  if (!CanBuy()) return;
  _wallet->Purchase(*_currentAbbility);
  Print(true);
  if (_floatText) _floatText->Print("+1", 0);
  if (!IsLocked()) {
    // Called after the repaint, as the listener may deal the cards again and give this slot
    // another ability.
    Unlocked(this);
    UnlockShown.Invoke();
  }
}

void AbbilityCardPresenter::Reflect(sb::TypeBuilder<AbbilityCardPresenter>& t) {
  t.Field("_cardView", &AbbilityCardPresenter::_cardView)
      .Field("UnlockShown", &AbbilityCardPresenter::UnlockShown)
      .Field("_buyCardsButton", &AbbilityCardPresenter::_buyCardsButton)
      .Field("_wallet", &AbbilityCardPresenter::_wallet)
      .Field("_floatText", &AbbilityCardPresenter::_floatText)
      .Method("TryPurchase", &AbbilityCardPresenter::TryPurchase)
      .Method("EnableBuyButton", &AbbilityCardPresenter::EnableBuyButton)
      .Method("DisableBuyButton", &AbbilityCardPresenter::DisableBuyButton);
}

}  // namespace game
