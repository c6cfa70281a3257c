#pragma once
// AbbilityCardPresenter: the logic of one ability card. Paints the card for
// its ability and the wallet (repainting on every balance change), and sells
// one card at a time; the card that completes the set calls Unlocked.
//
// The buy button starts disabled and Print never enables it: only the
// picker does, for the centred, locked, affordable card.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/wallet_so.h"

namespace game {

class AbbilitiesCollectionSO;
class AbbilityCardView;
class AbbilityInfo;
class CustomButton;
class UIFloatTextPresenter;
class WalletSO;

class AbbilityCardPresenter : public sb::Component {
 public:
  // Called once when a purchase unlocks this card's ability (the picker).
  sb::Slot<AbbilityCardPresenter*> Unlocked;
  // Right after Unlocked: what the unlock shows (scene bindings: the card's celebration).
  sb::Event<> UnlockShown;

  // Shows this ability from now on; adds a balance listener each time.
  void Init(AbbilityInfo* currentAbbility, AbbilitiesCollectionSO* abbilitiesCollection);
  void Print(bool useSmoothBar);
  bool CanBuy() const;
  // The ability still misses cards.
  bool IsLocked() const;
  // Only for a locked ability.
  void EnableBuyButton();
  void DisableBuyButton();
  void OnPicked();
  void DisablePick();
  // Buys one card if the balance covers it; bound to the buy button's tap.
  void TryPurchase();

  AbbilityInfo* CurrentAbbility() const { return _currentAbbility; }
  AbbilityCardView* CardView() const { return _cardView.Get(); }
  CustomButton* BuyCardsButton() const { return _buyCardsButton.Get(); }

  // For cards made in code (tests).
  void Set(AbbilityCardView* view, CustomButton* button, WalletSO* wallet, UIFloatTextPresenter* floatText);

  static void Reflect(sb::TypeBuilder<AbbilityCardPresenter>& t);

 private:
  void OnBalanceChanged() { Print(false); }

  sb::Ref<AbbilityCardView> _cardView;
  sb::Ref<CustomButton> _buyCardsButton;
  sb::Ref<WalletSO> _wallet;
  sb::Ref<UIFloatTextPresenter> _floatText;
  // Catalogue entries live as long as the catalogue asset, which outlives scenes.
  AbbilityInfo* _currentAbbility = nullptr;
  sb::Ref<AbbilitiesCollectionSO> _abbilitiesCollection;
};

}  // namespace game
