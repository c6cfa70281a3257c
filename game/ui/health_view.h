#pragma once
// HealthView: a bar that shows a character's health. Print shows the health
// of a receiver (popping the bar up) and runs callback once the bar has
// caught up; Show and Hide pop it up and away. Callbacks may be empty.

#include <functional>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class DamageReciever;

class HealthView : public sb::Component {
 public:
  using Action = std::function<void()>;

  virtual void Print(DamageReciever* damageReciever, Action callback) = 0;
  virtual void Show(Action callback) = 0;
  virtual void Hide(Action callback) = 0;

  static void Reflect(sb::TypeBuilder<HealthView>&) {}

 protected:
  static void Call(const Action& callback) {
    if (callback) callback();
  }
};

}  // namespace game
