/*
 * Runs the finder's query anew for each enumeration, then strikes out what the stored filters
 * refuse, in the order they were added. The finder is looked up each time, so a sequence that
 * outlives it comes out empty.
 */
#include "game/combat/abbility_target_finder.h"

#include <algorithm>

#include "game/combat/abbility_target.h"

namespace game {

AbbilityTargets::AbbilityTargets(AbbilityTargetFinder* finder) : _finder(finder) {}

AbbilityTargets& AbbilityTargets::operator=(const AbbilityTargets& o) {
  if (this == &o) return *this;
  _finder = o._finder;
  _filters.assign(o._filters.begin(), o._filters.end());
  return *this;
}

AbbilityTargets AbbilityTargets::Where(Filter keep) const {
  AbbilityTargets copy;
  copy._finder = _finder;
  // Room for one more filter, so the push_back below need not reallocate.
  copy._filters.reserve(_filters.size() + 1);
  copy._filters = _filters;
  copy._filters.push_back(std::move(keep));
  return copy;
}

AbbilityTargets& AbbilityTargets::Keep(Filter keep) {
  _filters.push_back(std::move(keep));
  return *this;
}

const std::vector<AbbilityTarget*>& AbbilityTargets::Enumerate() const {
  _buffer.clear();
  AbbilityTargetFinder* finder = _finder.Get();
  if (!finder) return _buffer;
  finder->Collect(_buffer);
  for (const Filter& keep : _filters)
    _buffer.erase(std::remove_if(_buffer.begin(), _buffer.end(), [&](AbbilityTarget* t) { return !keep(t); }),
                  _buffer.end());
  return _buffer;
}

// pred must not enumerate this same sequence, as that would clear the buffer being walked.
bool AbbilityTargets::Any(const Filter& pred) const {
  for (AbbilityTarget* t : Enumerate())
    if (pred(t)) return true;
  return false;
}

bool AbbilityTargets::IsBound() const { return static_cast<bool>(_finder); }

}  // namespace game
