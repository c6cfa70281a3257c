#pragma once
// Elevator: carries the hero from each completed platform to the next one
// and, after the last, to the finish platform. One per level, placed docked
// at the first platform; it docks at a platform's own position.
//
// At each platform it waits for the platform's completion, lights up
// (_readyToMoveVFX), waits for the hero to stand in its trigger, gives him
// _startMoveDelay seconds to step off again, and leaves once he is (still or
// again) on board. During a ride the level's walkable area is the elevator's
// own surface, so the hero rides along on it and cannot walk off, and his
// attack loop is held; on arrival the loop restarts (its first call at once)
// and the walkable area is the platform ahead. The last ride, to the finish,
// keeps the elevator's surface and does not touch the attack loop.
//
// The hero is also parented to the elevator for each ride, so his transform
// follows it within the frame (the camera reads it before navigation puts
// agents back on moving surfaces); arrival detaches him.
//
// The five callbacks are single listener slots (the camera focus takes
// four of them); assigning one replaces the previous listener.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/tween/ease.h"

namespace sb {
class NavSurface;
class ParticleSystem;
}  // namespace sb

namespace game {

class FinishPlatform;
class Platform;
class PlayerController;

class Elevator : public sb::Component {
 public:
  // Leaving a completed platform for the next platform.
  sb::Slot<> OnMoveStarted;
  // The platform the elevator waits at has been completed.
  sb::Slot<> OnPlatformCompleted;
  // Reached the next platform.
  sb::Slot<> OnArrived;
  // Leaving the last platform for the finish.
  sb::Slot<> OnLastPlatfomLeft;
  // Reached the finish platform; the finish's own detector ends the level.
  sb::Slot<> OnFinishPlatformArrived;
  // Every ride's start and end, the last one's included, for content to
  // bind to (the ride's sound); the slots above stay the camera's.
  sb::Event<> RideStarted;
  sb::Event<> RideEnded;

  // Plays the ready effect / stops it.
  void MarkAsReady();
  void DisableReadyEffect();
  // The ride sequence; started on the first frame.
  sb::Routine Move();

  bool IsPlayerOn() const { return _isPlayerOn; }
  // Where the ride sequence stands: docked at a platform that is not yet
  // completed, lit and waiting for the hero, carrying him, or parked at
  // the finish after the last ride.
  enum class Phase { Docked, Ready, Riding, AtFinish };
  Phase CurrentPhase() const { return _phase; }
  // Index of the platform the elevator is at or riding to.
  int CurrentPlatformIndex() const { return _index; }
  // That platform; null once the ride goes on to the finish.
  Platform* CurrentPlatform() const;

  void OnFirstFrame() override;
  void OnTriggerEnter(sb::Collider& other) override;
  void OnTriggerExit(sb::Collider& other) override;

  static void Reflect(sb::TypeBuilder<Elevator>& t);

 private:
  bool IsHero(const sb::Collider& other) const;
  bool CurrentCompleted() const;
  // Hero's agent off, the surfaces switched, hero's agent on: the agent
  // lands on the nearest surface that is on.
  void SwitchWalkableArea(sb::NavSurface* off, sb::NavSurface* on);
  void Board();
  void Disembark();

  sb::Ref<sb::NavSurface> _surface;
  sb::Ref<sb::ParticleSystem> _readyToMoveVFX;
  float _moveSpeed = 6;        // units per second
  float _startMoveDelay = 1;   // seconds
  sb::Ease _moveEase = sb::Ease::InOutSine;
  std::vector<sb::Ref<Platform>> _platforms;
  sb::Ref<FinishPlatform> _finishPlatform;
  sb::Ref<PlayerController> _player;
  bool _isPlayerOn = false;
  int _index = 0;
  Phase _phase = Phase::Docked;
  sb::RoutineHandle _move;
};

}  // namespace game
