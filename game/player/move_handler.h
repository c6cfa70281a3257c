#pragma once
// MoveHandler: a movement driver. PlayerMove writes the smoothed steering
// vector into it; the driver walks the character along it.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace game {

class MoveHandler : public sb::Component {
 public:
  // The smoothed steering vector in world axes: x is screen right, z screen
  // up, y always 0; length 0..1. Also read by the hero's animation speed and
  // by the abilities.
  sb::Vec3 MovementDirection() const { return _movementDirection; }
  void SetMovementDirection(sb::Vec3 direction) { _movementDirection = direction; }

  // Walking speed, units per second.
  virtual float MoveSpeed() const = 0;

  static void Reflect(sb::TypeBuilder<MoveHandler>&) {}

 private:
  sb::Vec3 _movementDirection{0};
};

}  // namespace game
