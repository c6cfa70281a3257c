#pragma once
// GameEventsHolder: the level's event hub. Turns the raw signals of a run
// (the first touch, the hero's death, the finish, leaving, pause and resume)
// into six scene-wide events that the rest of the game listens to.
//
// One per level scene. Instance() is the hub created last; it reads null once
// that hub is destroyed and the next scene has not made its own yet.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class Attacker;

class GameEventsHolder : public sb::Component {
 public:
  static GameEventsHolder* Instance() { return _instance.Get(); }

  // The first frame on which a finger is held; once per scene.
  sb::Event<> GameplayStarted;
  // The hero's DamageReciever died (after the hero's own death handling).
  sb::Event<> PlayerDied;
  sb::Event<> PlayerFinished;
  // The level loader left for the menu.
  sb::Event<> PlayerExited;
  sb::Event<> GamePaused;
  sb::Event<> GameResumed;

  void GameplayStartedRaise() { GameplayStarted.Invoke(); }
  void PlayerFinishedRaise() { PlayerFinished.Invoke(); }
  void GamePausedRaise() { GamePaused.Invoke(); }
  void GameResumedRaise() { GameResumed.Invoke(); }
  // PlayerDied carries no argument: the attacker is dropped.
  void PlayerDiedRaise(Attacker* attacker);
  void PlayerExitRaise() { PlayerExited.Invoke(); }

  // Checks once per frame, from the hub's first frame on, whether the primary
  // pointer is held, and raises GameplayStarted on the first frame it is.
  sb::Routine WaitForFirstTouch();

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<GameEventsHolder>& t);

 private:
  static inline sb::Ref<GameEventsHolder> _instance;
};

}  // namespace game
