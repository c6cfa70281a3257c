#pragma once
// AbbilityTargetFinder: answers which ability targets are in reach. Find()
// returns at once, without querying; the returned AbbilityTargets runs a
// fresh physics query each time it is enumerated, at the finder's pose at
// that moment, so an ability can keep one answer for a whole attack and
// still see who is in reach now.
//
// Only a target on the matching collider's own object counts, and only if
// no ability has claimed it (IsUnderAttack). Dead targets are the
// abilities' business. No sorting, no removal of duplicates: a target with
// two matching colliders comes twice.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class AbbilityTarget;
class AbbilityTargetFinder;

// A live answer of a finder: a handle to the finder plus an optional filter.
// Enumerating it (range-for, Enumerate, Count, Any) runs the query. The
// targets of one enumeration are valid until the frame's deferred destroys;
// keep Refs to hold them longer. The buffer is the sequence's own and is
// reused by its next enumeration, so one enumeration must end before the
// next of the same sequence starts (take a copy to nest them).
class AbbilityTargets {
 public:
  using Filter = std::function<bool(AbbilityTarget*)>;

  AbbilityTargets() = default;
  explicit AbbilityTargets(AbbilityTargetFinder* finder);
  AbbilityTargets(const AbbilityTargets&) = default;
  AbbilityTargets(AbbilityTargets&&) = default;
  // Assigning takes the other's finder and filters but keeps this one's
  // buffers: an ability that assigns a fresh Find() at every attack then
  // enumerates into memory it already has.
  AbbilityTargets& operator=(const AbbilityTargets& o);
  AbbilityTargets& operator=(AbbilityTargets&& o) { return *this = static_cast<const AbbilityTargets&>(o); }

  // The same query, yielding only the targets that keep() accepts at the
  // time of each enumeration.
  AbbilityTargets Where(Filter keep) const;
  // Narrows this sequence the same way, in place (no new sequence to build).
  AbbilityTargets& Keep(Filter keep);

  // Runs the query now.
  const std::vector<AbbilityTarget*>& Enumerate() const;
  std::vector<AbbilityTarget*>::const_iterator begin() const { return Enumerate().begin(); }
  std::vector<AbbilityTarget*>::const_iterator end() const { return _buffer.end(); }
  int Count() const { return static_cast<int>(Enumerate().size()); }
  bool Any(const Filter& pred) const;
  // Empty when the finder is gone.
  bool IsBound() const;

 private:
  sb::Ref<AbbilityTargetFinder> _finder;
  std::vector<Filter> _filters;
  mutable std::vector<AbbilityTarget*> _buffer;
};

class AbbilityTargetFinder : public sb::Component {
 public:
  virtual AbbilityTargets Find() { return AbbilityTargets(this); }

  // One query: clears out, then appends the matching targets in the order
  // the physics query reported their colliders.
  virtual void Collect(std::vector<AbbilityTarget*>& out) = 0;

  static void Reflect(sb::TypeBuilder<AbbilityTargetFinder>&) {}
};

}  // namespace game
