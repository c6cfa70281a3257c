#pragma once
// PlayerMove: turns a finger dragged anywhere on the screen into a steering
// vector on the ground plane, smooths it and hands it to the movement driver.
// Reports when a finger goes down and comes up, which is how the hero knows
// whether the player is steering. With the joystick fixed in a corner
// (PlayerSettings::Joystick) the drag is measured from the joystick's
// centre instead of from where the finger went down.
//
// The target reaches full length at a drag of 100 pixels and keeps only its
// direction beyond that. Reads the pointer once per frame and allocates nothing.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/math.h"

namespace game {

class MoveHandler;

class PlayerMove : public sb::Component {
 public:
  // Drag length, pixels, at which the target reaches length 1.
  static constexpr float kFullDragPixels = 100.0f;

  // A finger went down, or steering was switched back on under a held finger.
  sb::Event<> MoveStarted;
  // The component was disabled; the driver's vector is already zero.
  sb::Event<> MoveStopped;
  // The finger came up.
  sb::Event<> FingerUpped;

  // This frame's unsmoothed target.
  sb::Vec3 MovementDirection() const { return _movementDirection; }
  game::MoveHandler* MoveHandler() const { return _moveHandler.Get(); }

  bool IsActive() const { return _isActive; }
  // false: the driver's vector drops to zero at once. true: under a held
  // finger the target restarts from zero and MoveStarted is raised (the start
  // point stays where the finger first went down).
  void SetIsActive(bool value);

  void OnUpdate() override;
  // Stops the driver at once and raises MoveStopped.
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<PlayerMove>& t);

 private:
  sb::Ref<game::MoveHandler> _moveHandler;
  sb::Vec3 _startMousePosition{0};  // pixels, z = 0
  sb::Vec3 _newMousePosition{0};    // pixels, z = 0
  sb::Vec3 _movementDirection{0};
  float _normalizedMagnitude = 0;
  bool _isActive = true;
  // Fraction of the remaining gap the driver's vector closes per second.
  float _inertion = 10;
};

}  // namespace game
