#pragma once
// WindEffectMove: drifts its object along its own down axis at _moveSpeed
// (units per second, scaled time), for wind effects that blow away from
// where they were released. Only content puts it on objects.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class WindEffectMove : public sb::Component {
 public:
  float MoveSpeed() const { return _moveSpeed; }

  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<WindEffectMove>& t);

 private:
  float _moveSpeed = 1;
};

}  // namespace game
