#pragma once
// AbbilitiesCollectionSO: the ability catalogue, one data asset shared by
// the menu and every level. Lists every ability in display order and
// persists which one is picked, as its position in that order under
// "picked_abbility_index". The debug keys and the default pick (the first
// entry) follow the same order.
//
// The entries live inside the asset; pointers to them stay valid for the
// life of the process (the array is never resized after loading).

#include <span>
#include <vector>

#include "engine/data/assets.h"
#include "engine/data/registry.h"
#include "game/combat/abbility_info.h"

namespace game {

class AbbilitiesCollectionSO : public sb::Asset {
 public:
  static constexpr const char* PICKED_ABBILITY_INDEX_KEY = "picked_abbility_index";

  std::span<AbbilityInfo> Abbilities() { return _abbilities; }
  int Count() const { return static_cast<int>(_abbilities.size()); }

  // The stored pick clamped into the catalogue, or the first entry when
  // nothing is stored; null for an empty catalogue. Reading stores nothing.
  AbbilityInfo* PickedAbbility();
  // Stores the entry's position; an entry of another catalogue, or null, is ignored.
  void SetPickedAbbility(const AbbilityInfo* value);
  // The entry at index clamped into the catalogue; null for an empty catalogue.
  AbbilityInfo* AbbilityAtIndex(int index);
  // Position of this very entry, or -1.
  int AbblityIndex(const AbbilityInfo* abbility) const;

  // For catalogues made in code (tools, tests).
  void SetAbbilities(std::vector<AbbilityInfo> abbilities) { _abbilities = std::move(abbilities); }

  static void Reflect(sb::TypeBuilder<AbbilitiesCollectionSO>& t);

 private:
  std::vector<AbbilityInfo> _abbilities;
};

}  // namespace game
