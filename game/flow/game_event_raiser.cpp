/*
 * Forwards a call bound in scene data to the event asset, with an empty argument list.
 */
#include "game/flow/game_event_raiser.h"

#include "game/flow/game_event.h"

namespace game {

void GameEventRaiser::Raise() {
  _gameEvent->Raise({});
}

void GameEventRaiser::Reflect(sb::TypeBuilder<GameEventRaiser>& t) {
  t.Field("_gameEvent", &GameEventRaiser::_gameEvent).Required().Method("Raise", &GameEventRaiser::Raise);
}

}  // namespace game
