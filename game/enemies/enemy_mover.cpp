#include "game/enemies/enemy_mover.h"

#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/services/log.h"
#include "game/player/player_controller.h"

namespace game {

sb::NavAgent* EnemyMover::Agent() const { return _agent.Get(); }

namespace {
// The engine's vector equality: a squared difference below 1e-10.
bool SamePoint(sb::Vec3 a, sb::Vec3 b) {
  const sb::Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void EnemyMover::OnCreate() {
  _agent.Reset(GetComponent<sb::NavAgent>());
  if (!_agent) {
    sb::Log::Error("EnemyMover on '" + GetGameObject().Name() + "': no NavAgent on the object");
    return;
  }
  _agent->SetUpdatePosition(true);
  CopyValuesToAgent();
}

void EnemyMover::CopyValuesToAgent() {
  // The same clamps the design tools apply when the values are edited.
  if (_speed < 0) _speed = 0.01f;
  if (_angularSpeed < 0) _angularSpeed = 0.01f;
  if (_stoppingDistance < 0) _stoppingDistance = 0;
  _agent->SetSpeed(_speed);
  _agent->SetAngularSpeed(_angularSpeed);
  _agent->SetStoppingDistance(_stoppingDistance);
}

void EnemyMover::SetStoppingDistance(float value) {
  _stoppingDistance = value;
  if (_agent) _agent->SetStoppingDistance(value);
}

void EnemyMover::Init(PlayerController* playerController) {
  _player.Reset(playerController);
  if (!playerController) return;
  _targetPosition = playerController->GetTransform().Position();
  UpdateAgentPath(_targetPosition);
}

void EnemyMover::Move(sb::Vec3 targetPosition) {
  if (glm::length(targetPosition - GetTransform().Position()) <= StoppingDistance()) return;
  // The same point is planned again only by an enemy that stands out of
  // reach of it: one shoved away after arriving, or switched back on after a
  // stun or a burn far from a player who has not moved. Without this it
  // would stand there for as long as he does.
  if (SamePoint(targetPosition, _targetPosition) && _isRunning) return;
  _targetPosition = targetPosition;
  UpdateAgentPath(targetPosition);
}

void EnemyMover::UpdateAgentPath(sb::Vec3 targetPosition) {
  if (!GetGameObject().ActiveInHierarchy() || !_agent || !_agent->IsActiveAndEnabled()) return;
  // A partial or failed plan is still handed over: the agent walks as far
  // as the mesh lets it.
  _agent->CalculatePath(targetPosition, _path);
  _agent->SetPath(_path);
  if (_isRunning) return;
  MoveStarted.Invoke();
  _isDestinated = false;
  _isRunning = true;
}

void EnemyMover::Stop() {
  if (_agent) _agent->ResetPath();
  _path.Clear();
  _isRunning = false;
  MoveStopped.Invoke();
}

void EnemyMover::OnDestinated() {
  _isRunning = false;
  if (_agent) _agent->ResetPath();
  _path.Clear();
  _isDestinated = true;
  Destinated.Invoke();
}

void EnemyMover::OnUpdate() {
  if (PlayerController* player = _player.Get()) Move(player->GetTransform().Position());
  _toTargetDirection = _targetPosition - GetTransform().Position();
  if (glm::length(_toTargetDirection) <= StoppingDistance() && !_isDestinated) OnDestinated();
}

void EnemyMover::OnLateUpdate() {
  // A zero move keeps the agent snapped to its surface after whatever moved
  // the object during the frame.
  if (_agent && _agent->IsActiveAndEnabled()) _agent->Move(sb::Vec3(0));
}

void EnemyMover::OnEnable() {
  if (_agent) _agent->SetEnabled(true);
  PlayerController* player = _player.Get();
  if (player && glm::length(player->GetTransform().Position() - GetTransform().Position()) <= StoppingDistance())
    OnDestinated();
}

void EnemyMover::OnDisable() {
  if (_agent) _agent->SetEnabled(false);
  _isDestinated = false;
  _isRunning = false;
  MoveStopped.Invoke();
}

void EnemyMover::Reflect(sb::TypeBuilder<EnemyMover>& t) {
  t.Field("_speed", &EnemyMover::_speed)
      .Field("_angularSpeed", &EnemyMover::_angularSpeed)
      .Field("_stoppingDistance", &EnemyMover::_stoppingDistance)
      .Field("_uncertainty", &EnemyMover::_uncertainty)
      .Field("Destinated", &EnemyMover::Destinated)
      .Field("MoveStarted", &EnemyMover::MoveStarted)
      .Field("MoveStopped", &EnemyMover::MoveStopped)
      .Method("Stop", &EnemyMover::Stop);
}

}  // namespace game
