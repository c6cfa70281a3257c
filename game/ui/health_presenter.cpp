/*
 * Keeps a health bar on a screen canvas over its character by projecting the anchor point each
 * late update. OnCreate finds the bar's rectangle; the base class does the listening and printing.
 */
#include "game/ui/health_presenter.h"

#include "engine/core/game_object.h"
#include "engine/graphics/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/health_view.h"

namespace game {

void HealthPresenter::OnCreate() {
  if (_healthView) _healthRect.Reset(dynamic_cast<sb::RectTransform*>(&_healthView->GetTransform()));
  _camera.Reset(sb::Camera::Main());
}

void HealthPresenter::OnLateUpdate() {
  // The level's camera may come after the bar in the scene.
  if (!_camera) _camera.Reset(sb::Camera::Main());
  // While a part is missing, the bar stays where it is.
  if (!_camera || !_healthBarAnchor || !_canvas || !_healthRect) return;
  sb::Vec3 v = _camera->WorldToViewportPoint(_healthBarAnchor->Position());
  sb::Vec2 size = _canvas->Size();
  // On a 400 by 800 canvas, viewport (0.5, 0.25) with offset (0, 30) gives x 200, y 230.
  _targetPos = sb::Vec3(v.x * size.x + _offset.x, v.y * size.y + _offset.y, v.z + _offset.z);
  _healthRect->SetAnchoredPosition3D(_targetPos);
}

void HealthPresenter::Reflect(sb::TypeBuilder<HealthPresenter>& t) {
  t.Field("_healthBarAnchor", &HealthPresenter::_healthBarAnchor)
      .Field("_canvas", &HealthPresenter::_canvas)
      .Field("_offset", &HealthPresenter::_offset);
}

}  // namespace game
