/*
 * Sweeps a box through the physics world and turns its hits into ability targets that are not
 * already under attack. Collect replaces whatever out held and refills _hits, so a caller must
 * copy either one to keep it past the next sweep. Targets come out in the order of the hits, with
 * no sorting here.
 */
#include "game/combat/overlap_box_target_finder.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/abbility_target.h"

namespace game {

void OverlapBoxTargetFinder::Collect(std::vector<AbbilityTarget*>& out) {
  out.clear();
  const sb::Transform& t = GetTransform();
  const sb::Vec3 centre = t.Position() + _offset;
  GetScene().GetSystem<sb::PhysicsWorld>().BoxCastAll(centre, _halfExtents, t.Forward(), t.Rotation(), _maxDistance,
                                                       _layer, sb::QueryTriggerInteraction::Ignore, _hits);
  for (const sb::RaycastHit& hit : _hits) {
    if (!hit.collider) continue;
    // The target is looked up on the collider's own object; a collider without one, such as
    // scenery on a swept layer, is skipped.
    AbbilityTarget* target = hit.collider->GetGameObject().GetComponent<AbbilityTarget>();
    if (target && !target->IsUnderAttack()) out.push_back(target);
  }
}

void OverlapBoxTargetFinder::Reflect(sb::TypeBuilder<OverlapBoxTargetFinder>& t) {
  t.Field("_offset", &OverlapBoxTargetFinder::_offset)
      .Field("_halfExtents", &OverlapBoxTargetFinder::_halfExtents)
      .Field("_maxDistance", &OverlapBoxTargetFinder::_maxDistance)
      .Field("_layer", &OverlapBoxTargetFinder::_layer);
}

}  // namespace game
