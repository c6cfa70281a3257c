#pragma once
// CameraFocus: the camera rig follows a weighted blend of the hero (source 0
// of its position constraint) and the elevator (source 1). The elevator's
// callbacks shift the weights: toward the hero while he fights, toward the
// elevator once a platform is cleared and while it travels, the last ride
// to the finish included: the camera goes along and frames the finish
// platform as the hero arrives (a rig left behind showed an empty sky up to
// the result screen). Before the first arrival the weights are the ones set
// on the constraint in the scene.
//
// Each transition tweens both weights over its duration with _ease, on
// scaled time. A transition does not stop one still running; both keep
// writing until the older one ends.

#include "engine/anim/position_constraint.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/tween/ease.h"

namespace game {

class Elevator;

class CameraFocus : public sb::Component {
 public:
  static constexpr size_t kPlayerSource = 0;
  static constexpr size_t kElevatorSource = 1;

  // Tweens the two source weights to the targets over duration seconds.
  void SetSmoothSourceWeight(float elevatorTargetWeight, float playerTargetWeight, float duration);

  void OnElevatorArrived();
  void OnPlatformCompleted();
  void OnElevatorStartMove();
  void OnLastPlatfomLeft();

  float PlayerWeight() const { return _playerSource.weight; }
  Elevator* GetElevator() const { return _elevator.Get(); }
  float ElevatorWeight() const { return _elevatorSource.weight; }

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<CameraFocus>& t);

 private:
  void WriteSource(size_t index, const sb::WeightedTransform& source);

  sb::Ref<sb::PositionConstraint> _positionConstraint;
  sb::Ref<Elevator> _elevator;
  float _elevatorWeightOnPlaying = 0;
  float _playerWeightOnPlaying = 1;
  float _elevatorWeightOnComplete = 0.5f;
  float _playerWeightOnComplete = 0.5f;
  float _elevatorWeightOnMoving = 1;
  float _playerWeightOnMoving = 0;
  float _easeDurationOnArrived = 0.5f;  // seconds
  float _easeDuration = 0.5f;           // seconds
  sb::Ease _ease = sb::Ease::InOutSine;
  sb::WeightedTransform _playerSource;
  sb::WeightedTransform _elevatorSource;
};

}  // namespace game
