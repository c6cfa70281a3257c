#include "game/combat/abbilities_collection_so.h"

#include <algorithm>

#include "engine/services/prefs.h"

namespace game {

AbbilityInfo* AbbilitiesCollectionSO::PickedAbbility() {
  if (_abbilities.empty()) return nullptr;
  if (!sb::Prefs::HasKey(PICKED_ABBILITY_INDEX_KEY)) return &_abbilities.front();
  return AbbilityAtIndex(sb::Prefs::GetInt(PICKED_ABBILITY_INDEX_KEY, 0));
}

void AbbilitiesCollectionSO::SetPickedAbbility(const AbbilityInfo* value) {
  if (!value) return;
  const int index = AbblityIndex(value);
  if (index < 0) return;
  sb::Prefs::SetInt(PICKED_ABBILITY_INDEX_KEY, index);
}

AbbilityInfo* AbbilitiesCollectionSO::AbbilityAtIndex(int index) {
  if (_abbilities.empty()) return nullptr;
  return &_abbilities[static_cast<size_t>(std::clamp(index, 0, Count() - 1))];
}

int AbbilitiesCollectionSO::AbblityIndex(const AbbilityInfo* abbility) const {
  for (size_t i = 0; i < _abbilities.size(); ++i)
    if (&_abbilities[i] == abbility) return static_cast<int>(i);
  return -1;
}

void AbbilitiesCollectionSO::Reflect(sb::TypeBuilder<AbbilitiesCollectionSO>& t) {
  t.Field("_abbilities", &AbbilitiesCollectionSO::_abbilities);
}

}  // namespace game
