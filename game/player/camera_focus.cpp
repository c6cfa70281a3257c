/*
 * Shifts the camera's position constraint between hero and elevator as the elevator reports its
 * progress. Creation copies both constraint sources and hooks the elevator's callbacks; each
 * callback picks a pair of weights for SetSmoothSourceWeight, whose tweens change the copies and
 * write them back through WriteSource.
 */
#include "game/player/camera_focus.h"

#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "engine/tween/tween.h"
#include "game/world/elevator.h"

namespace game {

void CameraFocus::OnCreate() {
  // Without two sources there is nothing to blend, so no callback is hooked and the constraint
  // keeps its scene weights.
  if (!_positionConstraint || _positionConstraint->Sources().size() < 2) {
    sb::Log::Error("CameraFocus on '" + GetGameObject().Name() +
                   "': _positionConstraint needs two sources (the hero, then the elevator)");
    return;
  }
  // The copies must be taken before the callbacks are hooked, because the first transition starts
  // from their weights.
  _playerSource = _positionConstraint->Sources()[kPlayerSource];
  _elevatorSource = _positionConstraint->Sources()[kElevatorSource];
  if (!_elevator) {
    sb::Log::Error("CameraFocus on '" + GetGameObject().Name() + "': _elevator is not set");
    return;
  }
  // These are assignments, so each replaces whatever callback the elevator held in that slot
  // before.
  _elevator->OnArrived = [this] { OnElevatorArrived(); };
  _elevator->OnPlatformCompleted = [this] { OnPlatformCompleted(); };
  _elevator->OnMoveStarted = [this] { OnElevatorStartMove(); };
  _elevator->OnLastPlatfomLeft = [this] { OnLastPlatfomLeft(); };
}

// By default the hero gets the full weight here, with a duration of its own; the other transitions
// share _easeDuration.
void CameraFocus::OnElevatorArrived() {
  SetSmoothSourceWeight(_elevatorWeightOnPlaying, _playerWeightOnPlaying, _easeDurationOnArrived);
}

void CameraFocus::OnPlatformCompleted() {
  SetSmoothSourceWeight(_elevatorWeightOnComplete, _playerWeightOnComplete, _easeDuration);
}

void CameraFocus::OnElevatorStartMove() {
  SetSmoothSourceWeight(_elevatorWeightOnMoving, _playerWeightOnMoving, _easeDuration);
}

void CameraFocus::OnLastPlatfomLeft() { OnElevatorStartMove(); }

// Writes the whole source, not just the weight, so a transform changed on the constraint after
// creation is overwritten by the copy's. The checks run on each write because the constraint or
// its list may change while a tween is running.
void CameraFocus::WriteSource(size_t index, const sb::WeightedTransform& source) {
  if (!_positionConstraint) return;
  auto& sources = _positionConstraint->Sources();
  if (index < sources.size()) sources[index] = source;
}

// Takes the elevator's weight first and the hero's second; swapping them would still compile. Each
// tween starts from the weight its copy has reached: a hero at 0.7 halfway through one transition
// goes on from 0.7 in the next, without a jump back to 1.
void CameraFocus::SetSmoothSourceWeight(float elevatorTargetWeight, float playerTargetWeight, float duration) {
  sb::Tweens::Value(_playerSource.weight, playerTargetWeight, duration,
                    [this](float w) {
                      _playerSource.weight = w;
                      WriteSource(kPlayerSource, _playerSource);
                    },
                    this)
      .SetEase(_ease);
  sb::Tweens::Value(_elevatorSource.weight, elevatorTargetWeight, duration,
                    [this](float w) {
                      _elevatorSource.weight = w;
                      WriteSource(kElevatorSource, _elevatorSource);
                    },
                    this)
      .SetEase(_ease);
}

void CameraFocus::Reflect(sb::TypeBuilder<CameraFocus>& t) {
  t.Field("_positionConstraint", &CameraFocus::_positionConstraint)
      .Field("_elevator", &CameraFocus::_elevator)
      .Field("_elevatorWeightOnPlaying", &CameraFocus::_elevatorWeightOnPlaying)
      .Field("_playerWeightOnPlaying", &CameraFocus::_playerWeightOnPlaying)
      .Field("_elevatorWeightOnComplete", &CameraFocus::_elevatorWeightOnComplete)
      .Field("_playerWeightOnComplete", &CameraFocus::_playerWeightOnComplete)
      .Field("_elevatorWeightOnMoving", &CameraFocus::_elevatorWeightOnMoving)
      .Field("_playerWeightOnMoving", &CameraFocus::_playerWeightOnMoving)
      .Field("_easeDurationOnArrived", &CameraFocus::_easeDurationOnArrived)
      .Field("_easeDuration", &CameraFocus::_easeDuration)
      .Field("_ease", &CameraFocus::_ease)
      .Method("OnElevatorArrived", &CameraFocus::OnElevatorArrived)
      .Method("OnPlatformCompleted", &CameraFocus::OnPlatformCompleted)
      .Method("OnElevatorStartMove", &CameraFocus::OnElevatorStartMove)
      .Method("OnLastPlatfomLeft", &CameraFocus::OnLastPlatfomLeft);
}

}  // namespace game
