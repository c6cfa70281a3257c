/*
 * Ties the card strip to the ability catalogue. Page changes drive it: the swiper raises
 * PageChanged, and OnPageChanged turns the page into a card and updates outlines, buy button and
 * saved pick. Startup and purchases don't pick a card directly but jump the strip, which comes
 * back through the same handler. The current card is the one to clear on the next change, while
 * the last unlocked card carries the outline past locked ones.
 */
#include "game/menu/abbility_picker.h"

#include "game/combat/abbilities_collection_so.h"
#include "game/economy/abbilities_info_loader.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/menu/page_swiper.h"

namespace game {

void AbbilityPicker::Set(std::vector<sb::Ref<AbbilityCardPresenter>> cards, AbbilitiesInfoLoader* loader,
                         AbbilitiesCollectionSO* collection, PageSwiper* swiper) {
  _cardPresenters = std::move(cards);
  _abbilitiesInfoLoader.Reset(loader);
  _abbilitiesCollection.Reset(collection);
  _pageSwiper.Reset(swiper);
}

void AbbilityPicker::OnCreate() {
  if (_abbilitiesInfoLoader) _abbilitiesInfoLoader->Init(_cardPresenters);
  for (auto& card : _cardPresenters) {
    if (!card) continue;
    sb::Ref<AbbilityPicker> self(this);
    // The handler is assigned with no owner to end it, so it tests a Ref at call time instead of
    // relying on a raw this.
    card->Unlocked = [self](AbbilityCardPresenter* presenter) {
      if (self) self->OnAbbilityUnlocked(presenter);
    };
  }
}

void AbbilityPicker::OnFirstFrame() {
  for (auto& card : _cardPresenters)
    if (card) card->DisablePick();
  if (!_pageSwiper) return;
  // Subscribe before the jump below: an unsmoothed change raises PageChanged inside the call, and
  // that first event outlines the saved pick.
  _pageSwiper->PageChanged.Add(this, &AbbilityPicker::OnPageChanged);
  if (_abbilitiesCollection && _abbilitiesCollection->PickedAbbility())
    _pageSwiper->ChangeCurrentPage(GetPickedAbbilityCardIndex() + 1, false);
}

int AbbilityPicker::GetPickedAbbilityCardIndex() const {
  if (!_abbilitiesCollection) return -1;
  const AbbilityInfo* picked = _abbilitiesCollection->PickedAbbility();
  for (size_t i = 0; i < _cardPresenters.size(); ++i)
    if (_cardPresenters[i] && _cardPresenters[i]->CurrentAbbility() == picked) return static_cast<int>(i);
  return -1;
}

void AbbilityPicker::OnPageChanged() {
  if (!_pageSwiper) return;
  if (AbbilityCardPresenter* current = _currentPickedCard.Get()) {
    current->DisablePick();
    current->DisableBuyButton();
  }
  // Pages count from 1 and cards from 0, so page 3 is slot 2.
  const int slot = _pageSwiper->CurrentPage() - 1;
  if (slot < 0 || slot >= static_cast<int>(_cardPresenters.size())) return;
  AbbilityCardPresenter* card = _cardPresenters[slot].Get();
  if (!card || !card->CurrentAbbility()) return;
  AbbilityInfo* abbility = card->CurrentAbbility();
  if (!abbility->IsUnlocked()) {
    // The clearing above may have just removed the outline from this very card, so it is put back.
    if (AbbilityCardPresenter* last = _lastUnlockedPickedCard.Get()) last->OnPicked();
    if (card->CanBuy()) {
      _currentPickedCard.Reset(card);
      card->EnableBuyButton();
    }
    return;
  }
  // After a locked card the current card is not the outlined one, so the old outline has to be
  // cleared separately.
  if (AbbilityCardPresenter* last = _lastUnlockedPickedCard.Get()) last->DisablePick();
  _currentPickedCard.Reset(card);
  _lastUnlockedPickedCard.Reset(card);
  if (_abbilitiesCollection) _abbilitiesCollection->SetPickedAbbility(abbility);
  card->OnPicked();
  Picked.Invoke(abbility);
}

void AbbilityPicker::OnAbbilityUnlocked(AbbilityCardPresenter* cardPresenter) {
  if (!cardPresenter || !_abbilitiesCollection) return;
  // The order matters: the new pick is stored first, the cards are dealt again, and only then is
  // the slot looked up by that pick. Slot 2 gives page 3.
  _abbilitiesCollection->SetPickedAbbility(cardPresenter->CurrentAbbility());
  if (_abbilitiesInfoLoader) _abbilitiesInfoLoader->LoadInfo();
  if (_pageSwiper) _pageSwiper->ChangeCurrentPage(GetPickedAbbilityCardIndex() + 1, false);
}

void AbbilityPicker::Reflect(sb::TypeBuilder<AbbilityPicker>& t) {
  t.Field("_cardPresenters", &AbbilityPicker::_cardPresenters)
      .Field("_abbilitiesInfoLoader", &AbbilityPicker::_abbilitiesInfoLoader)
      .Field("_abbilitiesCollection", &AbbilityPicker::_abbilitiesCollection)
      .Field("_pageSwiper", &AbbilityPicker::_pageSwiper)
      .Method("OnPageChanged", &AbbilityPicker::OnPageChanged);
}

}  // namespace game
