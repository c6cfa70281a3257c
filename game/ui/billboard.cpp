#include "game/ui/billboard.h"

#include "engine/core/transform.h"
#include "engine/graphics/camera.h"

namespace game {

void Billboard::OnCreate() { FindCamera(); }

void Billboard::FindCamera() {
  sb::Camera* cam = sb::Camera::Main();
  _camera.Reset(cam ? &cam->GetTransform() : nullptr);
}

void Billboard::OnLateUpdate() {
  // Cameras come and go with scenes and rigs; look again rather than freeze.
  if (!_camera) FindCamera();
  if (!_camera) return;
  sb::Transform& t = GetTransform();
  t.LookAt(t.Position() + _camera->Forward(), sb::Vec3(0, 1, 0));
}

}  // namespace game
