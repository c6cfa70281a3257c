#pragma once
// NavAgentMove: the movement driver in use. Walks the hero's navigation
// agent along the steering vector, which keeps him on the walkable surface,
// and turns him to face it.

#include "engine/data/registry.h"
#include "game/player/move_handler.h"

namespace sb {
class NavAgent;
}

namespace game {

class NavAgentMove : public MoveHandler {
 public:
  // Designer values below this are raised to it: neither speed may be negative.
  static constexpr float kMinValue = 0.01f;

  float MoveSpeed() const override { return _speed; }
  sb::NavAgent* Agent() const { return _agent.Get(); }

  // Finds the agent and hands it the two speeds.
  void OnCreate() override;
  // Moves by MovementDirection x _speed x frame time and turns toward it,
  // unless the vector is (nearly) zero.
  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<NavAgentMove>& t);

 private:
  // Raises negative designer values and copies them into the agent.
  void ApplySettings();

  // Units per second.
  float _speed = 5;
  // Turning factor: the turn per frame is _angularSpeed x the fixed physics
  // step, clamped to 1 (so the default faces the direction at once).
  float _angularSpeed = 360;
  sb::Ref<sb::NavAgent> _agent;
};

}  // namespace game
