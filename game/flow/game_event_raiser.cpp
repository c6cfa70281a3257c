#include "game/flow/game_event_raiser.h"

#include "engine/services/log.h"
#include "game/flow/game_event.h"

namespace game {

void GameEventRaiser::Raise() {
  if (!_gameEvent) return sb::Log::Error("GameEventRaiser '" + GetGameObject().Name() + "': _gameEvent is empty");
  _gameEvent->Raise({});
}

void GameEventRaiser::Reflect(sb::TypeBuilder<GameEventRaiser>& t) {
  t.Field("_gameEvent", &GameEventRaiser::_gameEvent).Method("Raise", &GameEventRaiser::Raise);
}

}  // namespace game
