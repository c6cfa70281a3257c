#include "game/player/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/graphics/camera.h"
#include "game/feel/hit_feel.h"
#include "game/player/camera_focus.h"
#include "game/world/elevator.h"
#include "game/world/platform.h"
#include "engine/time/time.h"

namespace game {

float CameraFraming::DistanceFor(float width, float fieldOfView, float aspect) {
  const float halfTan = std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f);
  return width / (2.0f * halfTan * std::max(aspect, 1e-3f));
}

void CameraFraming::OnCreate() {
  _camera = GetComponent<sb::Camera>();
  Frame();
}

// The level's objects all exist by the first frame, whatever their order in the file.
void CameraFraming::OnFirstFrame() {
  _feel = HitFeel::Instance();
  _focus = GetComponentInParent<CameraFocus>();
  UpdateLead(-1);
  Frame();
}

void CameraFraming::OnLateUpdate() {
  UpdateLead(sb::Time::DeltaTime());
  Frame();
}

// dt < 0 jumps straight to the target (the level's first frame).
void CameraFraming::UpdateLead(float dt) {
  sb::Vec3 target(0);
  Elevator* elevator = _focus ? _focus->GetElevator() : nullptr;
  Platform* platform = elevator ? elevator->CurrentPlatform() : nullptr;
  sb::Transform* rig = GetTransform().Parent();
  if (platform && rig && _arenaLead != 0) {
    sb::Vec3 forward = platform->GetTransform().Forward();
    forward.y = 0;
    if (glm::length(forward) > 1e-4f) target = rig->InverseTransformDirection(glm::normalize(forward)) * _arenaLead;
  }
  if (dt < 0 || _leadSeconds <= 0) {
    _lead = target;
    return;
  }
  // Eases in by the frame's share of the time left, the same at any frame rate.
  const float k = 1.0f - std::exp(-dt * 4.0f / _leadSeconds);
  _lead += (target - _lead) * k;
}

void CameraFraming::Frame() {
  if (!_camera) return;
  sb::Transform& t = GetTransform();
  _distance = std::clamp(DistanceFor(_frameWidth, _camera->FieldOfView(), _camera->Aspect()), _minDistance,
                         _maxDistance);
  // In the rig's space: the local rotation turns the camera's +z into its view.
  const sb::Quat rotation = t.LocalRotation();
  sb::Vec3 position = _lookOffset + _lead - rotation * sb::Vec3(0, 0, 1) * _distance;
  if (_feel) {
    const sb::Vec2 shake = _feel->ShakeOffset();
    position += rotation * sb::Vec3(shake.x, shake.y, 0);
  }
  t.SetLocalPosition(position);
}

void CameraFraming::Reflect(sb::TypeBuilder<CameraFraming>& t) {
  t.Field("_frameWidth", &CameraFraming::_frameWidth)
      .Field("_lookOffset", &CameraFraming::_lookOffset)
      .Field("_minDistance", &CameraFraming::_minDistance)
      .Field("_maxDistance", &CameraFraming::_maxDistance)
      .Field("_arenaLead", &CameraFraming::_arenaLead)
      .Field("_leadSeconds", &CameraFraming::_leadSeconds);
}

}  // namespace game
