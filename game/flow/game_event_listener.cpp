#include "game/flow/game_event_listener.h"

#include "game/flow/game_event.h"

namespace game {

void GameEventListener::OnEventRaise(const std::vector<sb::MethodArg>& /*args*/) { EventRaised.Invoke(); }

void GameEventListener::OnEnable() {
  _gameEvent->AddListener(this);
}

void GameEventListener::OnDisable() {
  // The asset may be gone first when everything is torn down together.
  if (_gameEvent) _gameEvent->RemoveListener(this);
}

void GameEventListener::Reflect(sb::TypeBuilder<GameEventListener>& t) {
  t.Field("_gameEvent", &GameEventListener::_gameEvent).Required().Field("EventRaised", &GameEventListener::EventRaised);
}

}  // namespace game
