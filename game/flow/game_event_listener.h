#pragma once
// GameEventListener: answers a GameEvent with the response set up in scene
// data. Registered with its event while enabled, and only then.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class GameEvent;

class GameEventListener : public sb::Component {
 public:
  // Invokes EventRaised; the arguments are not passed on.
  virtual void OnEventRaise(const std::vector<sb::MethodArg>& args);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<GameEventListener>& t);

 protected:
  sb::Ref<GameEvent> _gameEvent;
  // The response.
  sb::Event<> EventRaised;
};

}  // namespace game
