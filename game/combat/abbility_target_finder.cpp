#include "game/combat/abbility_target_finder.h"

#include <algorithm>

#include "game/combat/abbility_target.h"

namespace game {

AbbilityTargets::AbbilityTargets(AbbilityTargetFinder* finder) : _finder(finder) {}

AbbilityTargets AbbilityTargets::Where(Filter keep) const {
  AbbilityTargets copy;
  copy._finder = _finder;
  copy._filters = _filters;
  copy._filters.push_back(std::move(keep));
  return copy;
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

bool AbbilityTargets::Any(const Filter& pred) const {
  for (AbbilityTarget* t : Enumerate())
    if (pred(t)) return true;
  return false;
}

bool AbbilityTargets::IsBound() const { return static_cast<bool>(_finder); }

}  // namespace game
