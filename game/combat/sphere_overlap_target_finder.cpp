/*
 * Finds targets around the finder but judges their angle from the player. Collect gathers
 * colliders in a sphere, then drops those outside the angle range, those without a free target and
 * those hidden by a wall. It needs a player transform first, from OnFirstFrame or SetPlayer, and
 * returns an empty list without one.
 */
#include "game/combat/sphere_overlap_target_finder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/services/log.h"
#include "game/combat/abbility_target.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"

namespace game {

void SphereOverlapTargetFinder::OnFirstFrame() {
  ReferencesHolder* refs = ReferencesHolder::Instance();
  PlayerController* player = refs ? refs->Player() : nullptr;
  if (!player) {
    sb::Log::Error("SphereOverlapTargetFinder on '" + GetGameObject().Name() + "': the registry has no player");
    return;
  }
  // This replaces a transform given earlier through SetPlayer; when the lookup fails, the earlier
  // one stays.
  _player.Reset(&player->GetTransform());
}

void SphereOverlapTargetFinder::SetPlayer(sb::Transform* player) { _player.Reset(player); }

float SphereOverlapTargetFinder::ViewAngle(sb::Vec3 from, sb::Vec3 forward, sb::Vec3 point) {
  sb::Vec3 d(point.x - from.x, 0, point.z - from.z);
  const float len = glm::length(d);
  if (len > 0) d /= len;
  const double lengths = static_cast<double>(glm::length(d)) * glm::length(forward);
  float unsigned_ = 0;
  // A point straight above, below or at the viewer has no ground direction, so it skips the
  // division and counts as 0, straight ahead.
  if (lengths >= 1e-15) {
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
    const double c = std::clamp(static_cast<double>(glm::dot(d, forward)) / lengths, -1.0, 1.0);
    unsigned_ = static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
  }
  // The sign tells left from right: facing (0, 0, 1), a point at (1, 0, 0) gives -1 and so -90,
  // while (-1, 0, 0) gives +90. Exactly behind gives 0 and stays +180.
  const float crossY = d.z * forward.x - d.x * forward.z;
  return crossY < 0 ? -unsigned_ : unsigned_;
}

bool SphereOverlapTargetFinder::IsBehindWall(sb::Vec3 target) {
  const sb::Vec3 origin = GetTransform().Position();
  const sb::Vec3 toTarget = target - origin;
  const float distance = glm::length(toTarget);
  // A target at the finder's own position leaves no direction to cast along and counts as visible.
  if (distance <= 0) return false;
  // The ray ends at the target, so walls beyond it do not matter.
  return GetScene().GetSystem<sb::PhysicsWorld>().Raycast(origin, toTarget, distance, _wallsLayer);
}

void SphereOverlapTargetFinder::Collect(std::vector<AbbilityTarget*>& out) {
  out.clear();
  sb::Transform* player = _player.Get();
  if (!player) return;
  const sb::Vec3 centre = GetTransform().Position() + _offset;
  GetScene().GetSystem<sb::PhysicsWorld>().OverlapSphere(centre, _radius, _detectionLayer,
                                                         sb::QueryTriggerInteraction::Ignore, _colliders);
  const sb::Vec3 from = player->Position();
  const sb::Vec3 forward = player->Forward();
  for (sb::Collider* collider : _colliders) {
    const sb::Vec3 at = collider->GetTransform().Position();
    const float angle = ViewAngle(from, forward, at);
    // The range does not wrap past 180: a minimum of 135 with a maximum of -135 matches nothing,
    // not the area behind.
    if (angle > _maxAngle || angle < _minAngle) continue;
    AbbilityTarget* target = collider->GetGameObject().GetComponent<AbbilityTarget>();
    if (!target || target->IsUnderAttack()) continue;
    // The wall test comes last so that a ray is cast only for colliders that passed the other
    // checks.
    if (IsBehindWall(at)) continue;
    out.push_back(target);
  }
}

void SphereOverlapTargetFinder::Reflect(sb::TypeBuilder<SphereOverlapTargetFinder>& t) {
  t.Field("_offset", &SphereOverlapTargetFinder::_offset)
      .Field("_radius", &SphereOverlapTargetFinder::_radius)
      .Field("_minAngle", &SphereOverlapTargetFinder::_minAngle)
      .Field("_maxAngle", &SphereOverlapTargetFinder::_maxAngle)
      .Field("_detectionLayer", &SphereOverlapTargetFinder::_detectionLayer)
      .Field("_wallsLayer", &SphereOverlapTargetFinder::_wallsLayer);
}

}  // namespace game
