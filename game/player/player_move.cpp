/*
 * Each frame reads the pointer's press, hold and release into a target vector, then eases the
 * driver's vector toward it. The press must be handled before the hold, because a finger landing
 * this frame is measured at once from the start point just set. While steering is inactive the
 * pointer is still tracked and the events still raised; only the driver is left alone.
 */
#include "game/player/player_move.h"

#include "engine/core/world.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "game/player/move_handler.h"
#include "game/ui/player_settings.h"

namespace game {

namespace {
constexpr float kMinDragPixels = 0.00001f;
}

void PlayerMove::OnUpdate() {
  const sb::Input& input = GetWorld().GetInput();
  const sb::Vec2 pointer = input.PointerPosition();

  if (input.PointerPressed()) {
    // A joystick fixed in a corner steers from its centre, wherever the
    // finger lands; the floating one from where it lands.
    const JoystickPlacement placement = PlayerSettings::JoystickInUse();
    const sb::Vec2 start =
        placement == JoystickPlacement::Floating ? pointer : PlayerSettings::FixedJoystickCenter(placement, sb::Screen::SafeArea());
    _startMousePosition = sb::Vec3(start.x, start.y, 0);
    MoveStarted.Invoke();
  }
  if (input.PointerHeld()) {
    _newMousePosition = sb::Vec3(pointer.x, pointer.y, 0);
    const sb::Vec3 raw(_newMousePosition.x - _startMousePosition.x, 0, _newMousePosition.y - _startMousePosition.y);
    const float length = glm::length(raw);
    _normalizedMagnitude = std::min(length / kFullDragPixels, 1.0f);
    // A drag of 50 pixels to the right gives magnitude 0.5 and target (0.5, 0, 0); 250 pixels
    // gives (1, 0, 0). A drag of almost nothing skips the division, which at length 0 would yield
    // NaN.
    _movementDirection = length < kMinDragPixels ? sb::Vec3(0) : raw / length * _normalizedMagnitude;
  }
  if (input.PointerReleased()) {
    // Only the target is zeroed, so the driver eases to a stop.
    _movementDirection = sb::Vec3(0);
    FingerUpped.Invoke();
  }
  if (_isActive && _moveHandler) {
    // With _inertion 10 and a 0.02 s frame, f is 0.2. The clamp keeps a long frame from
    // overshooting the target.
    const float f = sb::Clamp01(_inertion * sb::Time::DeltaTime());
    const sb::Vec3 current = _moveHandler->MovementDirection();
    _moveHandler->SetMovementDirection(current + (_movementDirection - current) * f);
  }
}

void PlayerMove::OnDisable() {
  if (_moveHandler) _moveHandler->SetMovementDirection(sb::Vec3(0));
  MoveStopped.Invoke();
}

void PlayerMove::SetIsActive(bool value) {
  _isActive = value;
  if (!value) {
    if (_moveHandler) _moveHandler->SetMovementDirection(sb::Vec3(0));
    return;
  }
  if (GetWorld().GetInput().PointerHeld()) {
    _movementDirection = sb::Vec3(0);
    MoveStarted.Invoke();
  }
}

void PlayerMove::Reflect(sb::TypeBuilder<PlayerMove>& t) {
  t.Field("_moveHandler", &PlayerMove::_moveHandler)
      .Field("_isActive", &PlayerMove::_isActive)
      .Field("_inertion", &PlayerMove::_inertion)
      .Field("MoveStarted", &PlayerMove::MoveStarted)
      .Field("MoveStopped", &PlayerMove::MoveStopped)
      .Field("FingerUpped", &PlayerMove::FingerUpped)
      .Method("SetIsActive", &PlayerMove::SetIsActive);
}

}  // namespace game
