#pragma once
// GameEventRaiser: raises its GameEvent when scene data says so (a button,
// an animation event, another event); no code calls Raise.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class GameEvent;

class GameEventRaiser : public sb::Component {
 public:
  // Raises _gameEvent with no arguments.
  void Raise();

  static void Reflect(sb::TypeBuilder<GameEventRaiser>& t);

 private:
  sb::Ref<GameEvent> _gameEvent;
};

}  // namespace game
