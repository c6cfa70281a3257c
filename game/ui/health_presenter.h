#pragma once
// HealthPresenter: a health bar on a screen canvas that follows a point of
// its character. Listens like the world-space kind; every frame after all
// updates it puts the bar's rectangle (anchored at the canvas's lower-left
// corner) where the camera sees _healthBarAnchor, moved by _offset canvas
// units; the z of the place is the distance in front of the camera.

#include "engine/math/math.h"
#include "game/ui/health_presenter_world_space.h"

namespace sb {
class Camera;
class RectTransform;
class Transform;
}  // namespace sb

namespace game {

class HealthPresenter : public HealthPresenterWorldSpace {
 public:
  // The anchored position last given to the bar.
  sb::Vec3 TargetPos() const { return _targetPos; }

  void OnCreate() override;
  void OnLateUpdate() override;

  static void Reflect(sb::TypeBuilder<HealthPresenter>& t);

 private:
  sb::Ref<sb::Transform> _healthBarAnchor;
  sb::Ref<sb::RectTransform> _canvas;
  sb::Vec3 _offset{0};
  sb::Ref<sb::RectTransform> _healthRect;
  sb::Ref<sb::Camera> _camera;
  sb::Vec3 _targetPos{0};
};

}  // namespace game
