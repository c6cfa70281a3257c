#include "game/flow/game_event_listener.h"

#include "engine/services/log.h"
#include "game/flow/game_event.h"

namespace game {

void GameEventListener::OnEventRaise(const std::vector<sb::MethodArg>& /*args*/) { EventRaised.Invoke(); }

void GameEventListener::OnEnable() {
  if (!_gameEvent) return sb::Log::Error("GameEventListener '" + GetGameObject().Name() + "': _gameEvent is empty");
  _gameEvent->AddListener(this);
}

void GameEventListener::OnDisable() {
  if (_gameEvent) _gameEvent->RemoveListener(this);
}

void GameEventListener::Reflect(sb::TypeBuilder<GameEventListener>& t) {
  t.Field("_gameEvent", &GameEventListener::_gameEvent).Field("EventRaised", &GameEventListener::EventRaised);
}

}  // namespace game
