/*
 * Turns a stored position into an ability entry and back, and checks the catalogue's data as it is
 * read. Saving looks an entry up by address and stores its index; reading goes from the index back
 * to an entry, clamped into the list. Because only the position is stored, inserting or reordering
 * entries makes an existing save point at a different ability.
 */
#include "game/combat/abbilities_collection_so.h"

#include <algorithm>

#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/services/prefs.h"

namespace game {

AbbilityInfo* AbbilitiesCollectionSO::PickedAbbility() {
  if (_abbilities.empty()) return nullptr;
  // With no stored key the first entry is the pick, and nothing is written.
  if (!sb::Prefs::HasKey(PICKED_ABBILITY_INDEX_KEY)) return &_abbilities.front();
  // Outside the catalogue (it was shortened, or the store was edited), the
  // nearest entry, with one log line.
  return AbbilityAtIndex(sb::Prefs::Read(sb::Prefs::IntKey{PICKED_ABBILITY_INDEX_KEY, 0, Count() - 1, 0, true}));
}

void AbbilitiesCollectionSO::SetPickedAbbility(const AbbilityInfo* value) {
  if (!value) return;
  const int index = AbblityIndex(value);
  // An entry that is not an element of this list leaves the stored pick untouched.
  if (index < 0) return;
  sb::Prefs::SetInt(PICKED_ABBILITY_INDEX_KEY, index);
}

AbbilityInfo* AbbilitiesCollectionSO::AbbilityAtIndex(int index) {
  // Must come before the clamp: with no entries the upper bound would be -1, below the lower one,
  // which std::clamp does not allow.
  if (_abbilities.empty()) return nullptr;
  // With 5 entries, index 9 gives entry 4 and index -2 gives entry 0.
  return &_abbilities[static_cast<size_t>(std::clamp(index, 0, Count() - 1))];
}

// Compares addresses, not contents, so a copy of an entry yields -1 even if its name matches.
int AbbilitiesCollectionSO::AbblityIndex(const AbbilityInfo* abbility) const {
  for (size_t i = 0; i < _abbilities.size(); ++i)
    if (&_abbilities[i] == abbility) return static_cast<int>(i);
  return -1;
}

void AbbilitiesCollectionSO::Reflect(sb::TypeBuilder<AbbilitiesCollectionSO>& t) {
  t.Field("_abbilities", &AbbilitiesCollectionSO::_abbilities);
  t.Check([](AbbilitiesCollectionSO& c, sb::ReadContext& ctx) {
    if (c._abbilities.empty()) return ctx.FailMessage("'_abbilities' lists no ability");
    for (size_t i = 0; i < c._abbilities.size(); ++i) {
      const AbbilityInfo& a = c._abbilities[i];
      ctx.SetField("_abbilities[" + std::to_string(i) + "]");
      if (a.Name().empty()) return ctx.FailMessage("an ability needs a '_name' (it names its saved card count)");
      // Looks only at earlier entries, so each pair is compared once and the later duplicate is
      // the one reported.
      for (size_t k = 0; k < i; ++k)
        if (c._abbilities[k].Name() == a.Name())
          return ctx.FailMessage("'_name' \"" + sb::Shorten(a.Name()) + "\" is used twice (also by [" +
                                 std::to_string(k) + "]); it names a saved key, so each must be unique");
      if (a.CardsToUnlock() < 0 || a.Price() < 0 || a.MinOpenAmount() < 0 || a.MaxOpenAmount() < 0)
        return ctx.FailMessage("'_cardsToUnlock', '_cardPrice', '_minOpenAmount' and '_maxOpenAmount' must not be negative");
      // Equal amounts pass.
      if (a.MinOpenAmount() > a.MaxOpenAmount())
        return ctx.FailMessage("'_minOpenAmount' (" + std::to_string(a.MinOpenAmount()) + ") is above '_maxOpenAmount' (" +
                               std::to_string(a.MaxOpenAmount()) + ")");
      if (a.MaxUpgradeLevel() > AbbilityInfo::kMaxUpgradeLevels)
        return ctx.FailMessage("'_upgradePrices' lists " + std::to_string(a.MaxUpgradeLevel()) + " levels; at most " +
                               std::to_string(AbbilityInfo::kMaxUpgradeLevels));
      for (size_t k = 0; k < a.UpgradePrices().size(); ++k) {
        const int price = a.UpgradePrices()[k];
        if (price < 0) return ctx.FailMessage("'_upgradePrices[" + std::to_string(k) + "]' must not be negative");
        // Prices may stay level but not drop: 100, 100, 150 passes, while 100, 80 fails at index
        // 1.
        if (k > 0 && price < a.UpgradePrices()[k - 1])
          return ctx.FailMessage("'_upgradePrices[" + std::to_string(k) + "]' (" + std::to_string(price) +
                                 ") is below the level before it (" + std::to_string(a.UpgradePrices()[k - 1]) + ")");
      }
    }
    return true;
  });
}

}  // namespace game
