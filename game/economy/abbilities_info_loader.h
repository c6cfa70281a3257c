#pragma once
// AbbilitiesInfoLoader: deals the catalogue's abilities out to the card
// slots, unlocked abilities first, each group in catalogue order. Dealt when
// the menu opens and again after every unlock, so a slot may change ability.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/combat/abbilities_collection_so.h"

namespace game {

class AbbilitiesCollectionSO;
class AbbilityCardPresenter;

class AbbilitiesInfoLoader : public sb::Component {
 public:
  // Keeps the slots (in on-screen order) and deals.
  void Init(std::vector<sb::Ref<AbbilityCardPresenter>> cardPresenters);
  void LoadInfo();

  void SetCollection(AbbilitiesCollectionSO* collection) { _abbilitiesCollection.Reset(collection); }

  static void Reflect(sb::TypeBuilder<AbbilitiesInfoLoader>& t);

 private:
  sb::Ref<AbbilitiesCollectionSO> _abbilitiesCollection;
  std::vector<sb::Ref<AbbilityCardPresenter>> _cardPresenters;
};

}  // namespace game
