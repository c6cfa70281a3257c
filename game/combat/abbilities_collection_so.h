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

  // The pick for this run when one is set, else the stored pick clamped
  // into the catalogue, or the first entry when nothing is stored; null for
  // an empty catalogue. Reading stores nothing.
  AbbilityInfo* PickedAbbility();
  // Stores the entry's position; an entry of another catalogue, or null, is
  // ignored. The pick for this run, written again (a level start puts it on
  // the hero), stores nothing; any other entry ends it and is stored.
  void SetPickedAbbility(const AbbilityInfo* value);
  // An entry to play in this process without saving it (the --ability flag),
  // locked or not: its cards and the stored pick stay as they are. Null, or
  // an entry of another catalogue, leaves the stored pick in charge.
  void SetRunPick(const AbbilityInfo* value);
  const AbbilityInfo* RunPick() const { return _runPick; }
  // The entry at index clamped into the catalogue; null for an empty catalogue.
  AbbilityInfo* AbbilityAtIndex(int index);
  // Position of this very entry, or -1.
  int AbblityIndex(const AbbilityInfo* abbility) const;

  // For catalogues made in code (tools, tests).
  void SetAbbilities(std::vector<AbbilityInfo> abbilities) {
    _abbilities = std::move(abbilities);
    _runPick = nullptr;
  }

  static void Reflect(sb::TypeBuilder<AbbilitiesCollectionSO>& t);

 private:
  std::vector<AbbilityInfo> _abbilities;
  const AbbilityInfo* _runPick = nullptr;  // one of _abbilities, or null
};

}  // namespace game
