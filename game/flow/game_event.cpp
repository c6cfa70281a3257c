#include "game/flow/game_event.h"

#include <algorithm>

#include "game/flow/game_event_listener.h"

namespace game {

void GameEvent::Raise(const std::vector<sb::MethodArg>& args) {
  for (size_t i = _listeners.size(); i-- > 0;) {
    // A listener may have removed more than itself; the indices past the end
    // are simply gone rather than read out of range.
    if (i >= _listeners.size()) continue;
    _listeners[i]->OnEventRaise(args);
  }
}

void GameEvent::AddListener(GameEventListener* listener) {
  if (!listener) return;
  if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) return;
  _listeners.push_back(listener);
}

void GameEvent::RemoveListener(GameEventListener* listener) {
  auto it = std::find(_listeners.begin(), _listeners.end(), listener);
  if (it != _listeners.end()) _listeners.erase(it);
}

}  // namespace game
