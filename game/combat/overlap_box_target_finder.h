#pragma once
// OverlapBoxTargetFinder: the targets in a box swept forward from the
// finder. The box starts at the finder's position + _offset (world axes,
// not turned with the finder), is oriented by the finder's rotation and is
// swept _maxDistance units along its forward axis. Colliders already inside
// the box at the start count; trigger colliders never do.

#include <vector>

#include "engine/math/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"
#include "game/combat/abbility_target_finder.h"

namespace game {

class OverlapBoxTargetFinder : public AbbilityTargetFinder {
 public:
  void Collect(std::vector<AbbilityTarget*>& out) override;
  // The hits of the most recent sweep.
  const std::vector<sb::RaycastHit>& Hits() const { return _hits; }

  void Set(sb::Vec3 offset, sb::Vec3 halfExtents, float maxDistance, sb::LayerMask layer) {
    _offset = offset, _halfExtents = halfExtents, _maxDistance = maxDistance, _layer = layer;
  }

  static void Reflect(sb::TypeBuilder<OverlapBoxTargetFinder>& t);

 private:
  sb::Vec3 _offset{0};
  sb::Vec3 _halfExtents{0.5f};
  float _maxDistance = 6;
  sb::LayerMask _layer;
  std::vector<sb::RaycastHit> _hits;
};

}  // namespace game
