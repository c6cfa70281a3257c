#pragma once
// EnemyMover: walks an awake enemy over its platform's navigation mesh to
// the player, and tells the enemy controller when it starts running, when it
// arrives within striking range and when it stops.
//
// Arrival threshold: _stoppingDistance + _uncertainty (4 units with the
// defaults). The agent itself halts at _stoppingDistance; the extra margin
// lets the attack start while the enemy is still closing in. A path is
// planned for a point and kept: the enemy walks to where it last saw the
// player and re-plans once the player stands outside the threshold at a
// different point, or once an enemy standing still (arrived, or switched
// back on) finds itself outside the threshold of him. At most one path per
// frame, into one reused NavPath.
//
// The object must carry a NavAgent; the mover hands it its speed, angular
// speed and stopping distance when created. Disabling the mover (the
// controller, stun and burning do) disables the agent and raises MoveStopped.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/math.h"
#include "engine/nav/nav_path.h"

namespace sb {
class NavAgent;
}

namespace game {

class PlayerController;

class EnemyMover : public sb::Component {
 public:
  // Arrived within the threshold of the planned point.
  sb::Event<> Destinated;
  // A path is followed from standing (not on re-plans while running).
  sb::Event<> MoveStarted;
  // Stopped, or the mover was disabled (always, even when it stood).
  sb::Event<> MoveStopped;

  // Takes the player and plans a path to where he stands now.
  void Init(PlayerController* playerController);
  // Plans to targetPosition unless the enemy is within the threshold of it,
  // or is running to that very point already. Called every frame with the
  // player's position.
  void Move(sb::Vec3 targetPosition);
  // Halts the agent (an empty path), stops running and raises MoveStopped;
  // whether it had arrived is kept.
  void Stop();

  // Reads the arrival threshold (_stoppingDistance + _uncertainty), units.
  float StoppingDistance() const { return _stoppingDistance + _uncertainty; }
  // Sets _stoppingDistance and the agent's stopping distance, units.
  void SetStoppingDistance(float value);
  sb::NavAgent* Agent() const;

  bool IsRunning() const { return _isRunning; }
  bool IsDestinated() const { return _isDestinated; }
  sb::Vec3 TargetPosition() const { return _targetPosition; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

  static void Reflect(sb::TypeBuilder<EnemyMover>& t);

 private:
  void UpdateAgentPath(sb::Vec3 targetPosition);
  void OnDestinated();
  void CopyValuesToAgent();

  float _speed = 5;             // units per second
  float _angularSpeed = 360;    // degrees per second
  float _stoppingDistance = 2.5f;
  float _uncertainty = 1.5f;
  sb::Ref<PlayerController> _player;
  sb::Ref<sb::NavAgent> _agent;
  sb::NavPath _path;
  sb::Vec3 _targetPosition{0};
  sb::Vec3 _toTargetDirection{0};
  bool _isDestinated = false;
  bool _isRunning = false;
};

}  // namespace game
