#pragma once
// AbbilityPicker: the menu's state follows the card in the centre of the
// strip. An unlocked card there becomes the picked ability at once (saved in
// the catalogue, announced through Picked); a locked one keeps the last pick
// outlined and offers its buy button when the balance covers the price. A
// purchase that unlocks an ability picks it, deals the cards again and jumps
// the strip to its new slot.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "game/combat/abbilities_collection_so.h"

namespace game {

class AbbilitiesCollectionSO;
class AbbilitiesInfoLoader;
class AbbilityCardPresenter;
class AbbilityInfo;
class PageSwiper;

class AbbilityPicker : public sb::Component {
 public:
  // An unlocked card became the picked one.
  sb::Event<AbbilityInfo*> Picked;

  // The first slot showing the catalogue's picked ability, or -1.
  int GetPickedAbbilityCardIndex() const;
  void OnPageChanged();
  void OnAbbilityUnlocked(AbbilityCardPresenter* cardPresenter);

  const std::vector<sb::Ref<AbbilityCardPresenter>>& CardPresenters() const { return _cardPresenters; }
  AbbilityCardPresenter* CurrentPickedCard() const { return _currentPickedCard.Get(); }
  AbbilityCardPresenter* LastUnlockedPickedCard() const { return _lastUnlockedPickedCard.Get(); }
  PageSwiper* Swiper() const { return _pageSwiper.Get(); }

  // For menus made in code (tests); call before the object is created.
  void Set(std::vector<sb::Ref<AbbilityCardPresenter>> cards, AbbilitiesInfoLoader* loader,
           AbbilitiesCollectionSO* collection, PageSwiper* swiper);

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<AbbilityPicker>& t);

 private:
  std::vector<sb::Ref<AbbilityCardPresenter>> _cardPresenters;
  sb::Ref<AbbilitiesInfoLoader> _abbilitiesInfoLoader;
  sb::Ref<AbbilitiesCollectionSO> _abbilitiesCollection;
  sb::Ref<PageSwiper> _pageSwiper;
  sb::Ref<AbbilityCardPresenter> _currentPickedCard;
  sb::Ref<AbbilityCardPresenter> _lastUnlockedPickedCard;
};

}  // namespace game
