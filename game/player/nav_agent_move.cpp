/*
 * Moves the navigation agent each frame along the steering vector kept by the base class, and
 * turns the object to face it. ApplySettings passes the speeds on, both at creation and after the
 * fields are read.
 */
#include "game/player/nav_agent_move.h"

#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/time/time.h"

namespace game {

namespace {
constexpr float kZeroDirection = 0.00001f;
}

void NavAgentMove::OnCreate() {
  _agent.Reset(GetComponent<sb::NavAgent>());
  ApplySettings();
}

void NavAgentMove::ApplySettings() {
  if (_speed < 0) _speed = kMinValue;
  if (_angularSpeed < 0) _angularSpeed = kMinValue;
  // A read that comes before OnCreate finds no agent yet; OnCreate then hands over the corrected
  // speeds.
  if (!_agent) return;
  _agent->SetSpeed(_speed);
  _agent->SetAngularSpeed(_angularSpeed);
}

void NavAgentMove::OnUpdate() {
  const sb::Vec3 direction = MovementDirection();
  // A zero vector gives no direction to look along, so the last facing is kept.
  if (glm::length(direction) < kZeroDirection) return;
  // The vector's length scales the step: length 0.5 at speed 5 over 0.02 s moves 0.05 units.
  if (_agent) _agent->Move(direction * _speed * sb::Time::DeltaTime());

  // The factor is taken from the fixed physics step, not the frame time, as
  // the turn has always been tuned that way.
  sb::Transform& t = GetTransform();
  const float factor = sb::Clamp01(_angularSpeed * sb::Time::FixedDeltaTime());
  t.SetRotation(glm::slerp(t.Rotation(), sb::LookRotation(direction, sb::Vec3(0, 1, 0)), factor));
}

void NavAgentMove::Reflect(sb::TypeBuilder<NavAgentMove>& t) {
  t.Field("_speed", &NavAgentMove::_speed)
      .Field("_angularSpeed", &NavAgentMove::_angularSpeed)
      .CustomRead([](NavAgentMove& move, const sb::Json&, sb::ReadContext&) {
        move.ApplySettings();
        return true;
      });
}

}  // namespace game
