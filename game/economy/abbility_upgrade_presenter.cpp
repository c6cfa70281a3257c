/*
 * Paints the upgrade panel of a card and sells one level at a time. OnUpdate compares the current
 * state with what Print last recorded and repaints on a difference, so Print must record that
 * state on every path. CanUpgrade is the shared test: Print uses it for the price colour and the
 * button, TryUpgrade to guard the sale.
 */
#include "game/economy/abbility_upgrade_presenter.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/abbility_info.h"
#include "game/combat/abbility_upgrade_offer.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/economy/wallet_so.h"
#include "game/ui/custom_button.h"
#include "game/ui/ui_float_text_presenter.h"

namespace game {

std::string AbbilityUpgradePresenter::LevelText(int level, int maxLevel) {
  return "LV " + std::to_string(level) + "/" + std::to_string(maxLevel);
}

// Null without a card presenter or an ability; Print then hides the panel and turns the button
// off.
AbbilityInfo* AbbilityUpgradePresenter::CurrentAbbility() const {
  return _cardPresenter ? _cardPresenter->CurrentAbbility() : nullptr;
}

// Compares addresses, so only the catalogue's own entry counts as picked, not a copy of it.
bool AbbilityUpgradePresenter::IsPicked(const AbbilityInfo& abbility) const {
  return _abbilitiesCollection && _abbilitiesCollection->PickedAbbility() == &abbility;
}

void AbbilityUpgradePresenter::OnCreate() {
  if (_wallet) _wallet->BalanceChanged.Add(this, &AbbilityUpgradePresenter::OnBalanceChanged);
}

void AbbilityUpgradePresenter::OnUpdate() {
  const AbbilityInfo* abbility = CurrentAbbility();
  const bool picked = abbility && IsPicked(*abbility);
  // A new deal or another pick need not touch the balance, so both are checked each frame. _dirty
  // starts true for the first paint, and several balance changes before an update cost one
  // repaint.
  if (_dirty || abbility != _shown || picked != _shownPicked) Print();
}

bool AbbilityUpgradePresenter::CanUpgrade() const {
  AbbilityInfo* abbility = CurrentAbbility();
  if (!abbility || !_wallet || !abbility->IsUnlocked()) return false;
  const int price = abbility->NextUpgradePrice();
  // A negative price means no level is left. Without the first test, a price of -1 would pass as
  // covered by any balance.
  return price >= 0 && _wallet->Balance() >= price;
}

void AbbilityUpgradePresenter::Print() {
  AbbilityInfo* abbility = CurrentAbbility();
  _shown = abbility;
  _shownPicked = abbility && IsPicked(*abbility);
  _dirty = false;
  // Requiring a maximum above 0 also keeps the bar's division below from dividing by zero.
  const bool offered = abbility && abbility->MaxUpgradeLevel() > 0 && abbility->IsUnlocked();
  if (_upgradePanel) _upgradePanel->SetActive(offered);
  if (!offered) {
    if (_upgradeButton) _upgradeButton->SetEnabled(false);
    return;
  }
  const int level = abbility->UpgradeLevel();
  const int maxLevel = abbility->MaxUpgradeLevel();
  if (_levelField) _levelField->SetText(LevelText(level, maxLevel));
  // Both sides are cast because integer division would give 0 until the last level; 3 of 10 fills
  // 0.3.
  if (_levelBar) _levelBar->SetFillAmount(static_cast<float>(level) / static_cast<float>(maxLevel));
  const int price = abbility->NextUpgradePrice();
  const bool affordable = CanUpgrade();
  if (_priceField) {
    _priceField->SetText(price >= 0 ? std::to_string(price) : "MAX");
    // At the maximum CanUpgrade is false, so the price test keeps "MAX" out of the unaffordable
    // colour.
    _priceField->SetColor(affordable || price < 0 ? _ableToBuyColor : _unnableToBuyColor);
  }
  // A card that is not picked can show its price as affordable while its button stays off.
  if (_upgradeButton) _upgradeButton->SetEnabled(affordable && _shownPicked);
}

void AbbilityUpgradePresenter::TryUpgrade() {
  if (!CanUpgrade()) return;
  AbbilityInfo& abbility = *CurrentAbbility();
  // The offer is a local wrapper around the ability, made for this one sale and gone when the
  // function returns.
  AbbilityUpgradeOffer offer(abbility);
  _wallet->Purchase(offer);
  Print();
  // The level is read after the sale, so buying from level 2 of 10 floats "LV 3/10".
  if (_floatText) _floatText->Print(LevelText(abbility.UpgradeLevel(), abbility.MaxUpgradeLevel()), 0);
}

void AbbilityUpgradePresenter::Reflect(sb::TypeBuilder<AbbilityUpgradePresenter>& t) {
  t.Field("_cardPresenter", &AbbilityUpgradePresenter::_cardPresenter)
      .Required()
      .Field("_abbilitiesCollection", &AbbilityUpgradePresenter::_abbilitiesCollection)
      .Field("_wallet", &AbbilityUpgradePresenter::_wallet)
      .Field("_upgradePanel", &AbbilityUpgradePresenter::_upgradePanel)
      .Field("_levelField", &AbbilityUpgradePresenter::_levelField)
      .Field("_levelBar", &AbbilityUpgradePresenter::_levelBar)
      .Field("_priceField", &AbbilityUpgradePresenter::_priceField)
      .Field("_upgradeButton", &AbbilityUpgradePresenter::_upgradeButton)
      .Field("_floatText", &AbbilityUpgradePresenter::_floatText)
      .Field("_ableToBuyColor", &AbbilityUpgradePresenter::_ableToBuyColor)
      .Field("_unnableToBuyColor", &AbbilityUpgradePresenter::_unnableToBuyColor)
      .Method("TryUpgrade", &AbbilityUpgradePresenter::TryUpgrade);
}

}  // namespace game
