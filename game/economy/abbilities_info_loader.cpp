/*
 * Deals the collection's abilities out to the menu's card presenters, unlocked ones first. Init
 * stores the presenters and fills them at once; LoadInfo can be called again later to refill the
 * same cards after unlocks change. Without a collection nothing happens.
 */
#include "game/economy/abbilities_info_loader.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/abbility_card_presenter.h"

namespace game {

void AbbilitiesInfoLoader::Init(std::vector<sb::Ref<AbbilityCardPresenter>> cardPresenters) {
  _cardPresenters = std::move(cardPresenters);
  LoadInfo();
}

void AbbilitiesInfoLoader::LoadInfo() {
  if (!_abbilitiesCollection) return;
  // Pointers are sorted rather than the entries, so the collection keeps its own order.
  std::vector<AbbilityInfo*> sorted;
  for (AbbilityInfo& info : _abbilitiesCollection->Abbilities()) sorted.push_back(&info);
  // The stable sort keeps catalogue order within each group: locked A, unlocked B, locked C,
  // unlocked D becomes B, D, A, C.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](AbbilityInfo* a, AbbilityInfo* b) { return a->IsUnlocked() && !b->IsUnlocked(); });
  if (sorted.size() > _cardPresenters.size()) {
    // A menu with fewer slots than abilities hides the last ones rather
    // than reading past its slots.
    sb::Log::Error("AbbilitiesInfoLoader on '" + GetGameObject().Name() + "': " +
                   std::to_string(_cardPresenters.size()) + " card slots for " + std::to_string(sorted.size()) +
                   " abilities");
  }
  const size_t n = std::min(sorted.size(), _cardPresenters.size());
  // Slot i belongs to ability i even when the slot is empty, so that ability is not shown; slots
  // beyond the last ability are left untouched.
  for (size_t i = 0; i < n; ++i)
    if (AbbilityCardPresenter* card = _cardPresenters[i].Get()) card->Init(sorted[i], _abbilitiesCollection.Get());
}

void AbbilitiesInfoLoader::Reflect(sb::TypeBuilder<AbbilitiesInfoLoader>& t) {
  t.Field("_abbilitiesCollection", &AbbilitiesInfoLoader::_abbilitiesCollection)
      .Method("LoadInfo", &AbbilitiesInfoLoader::LoadInfo);
}

}  // namespace game
