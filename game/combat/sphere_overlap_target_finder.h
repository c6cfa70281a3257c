#pragma once
// SphereOverlapTargetFinder: the targets in a sphere around the finder
// (position + _offset, world axes) whose view angle from the hero lies in
// _minAngle.._maxAngle (degrees, both inclusive) and that no wall hides.
//
// The view angle is measured on the ground plane from the hero's position
// and facing: 0 straight ahead, -90 to his right, +90 to his left, +180
// behind. A wall is anything on _wallsLayer that a ray from the finder's own
// position (without the offset) towards the target's object crosses. The
// hero is taken from the registry on the first frame; before that nothing
// is found.

#include <vector>

#include "engine/math/math.h"
#include "engine/physics/layers.h"
#include "game/combat/abbility_target_finder.h"

namespace sb {
class Collider;
class Transform;
}  // namespace sb

namespace game {

class SphereOverlapTargetFinder : public AbbilityTargetFinder {
 public:
  void Collect(std::vector<AbbilityTarget*>& out) override;
  void OnFirstFrame() override;

  // Signed view angle, degrees in -180..180, of a point seen by someone at
  // `from` facing `forward`. Exposed for tests and the bot's reasoning alike.
  static float ViewAngle(sb::Vec3 from, sb::Vec3 forward, sb::Vec3 point);

  void Set(sb::Vec3 offset, float radius, float minAngle, float maxAngle, sb::LayerMask detection,
           sb::LayerMask walls) {
    _offset = offset, _radius = radius, _minAngle = minAngle, _maxAngle = maxAngle;
    _detectionLayer = detection, _wallsLayer = walls;
  }
  void SetPlayer(sb::Transform* player);
  // Units from the finder's position (plus offset) that a target may stand.
  float Radius() const { return _radius; }

  static void Reflect(sb::TypeBuilder<SphereOverlapTargetFinder>& t);

 private:
  bool IsBehindWall(sb::Vec3 target);

  sb::Vec3 _offset{0};
  float _radius = 5;
  float _minAngle = -180;
  float _maxAngle = 180;
  sb::LayerMask _detectionLayer;
  sb::LayerMask _wallsLayer;
  sb::Ref<sb::Transform> _player;
  std::vector<sb::Collider*> _colliders;
};

}  // namespace game
