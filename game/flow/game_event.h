#pragma once
// GameEvent: a designer's event channel, a data asset shared by every scene
// that names it. GameEventRaiser components raise it and GameEventListener
// components answer it; all of it is wired in scene data.
//
// The asset outlives scenes, but its list only ever holds enabled listeners:
// each listener registers when enabled and unregisters when disabled, which
// includes the unloading of its scene.

#include <vector>

#include "engine/data/assets.h"
#include "engine/data/registry.h"

namespace game {

class GameEventListener;

class GameEvent : public sb::Asset {
 public:
  // Calls every registered listener, the last registered first. The list is
  // read again before each call, so a listener may unregister itself (or one
  // already called) while it runs; entries still to be called keep their place.
  void Raise(const std::vector<sb::MethodArg>& args);
  // Appends the listener unless it is registered already.
  void AddListener(GameEventListener* listener);
  // Removes the first occurrence; an unknown listener is ignored.
  void RemoveListener(GameEventListener* listener);

  size_t ListenerCount() const { return _listeners.size(); }

  static void Reflect(sb::TypeBuilder<GameEvent>&) {}

 private:
  std::vector<GameEventListener*> _listeners;
};

}  // namespace game
