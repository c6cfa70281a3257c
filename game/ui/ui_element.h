#pragma once
// UIElement: a screen or a part of one that shows and hides itself, perhaps
// with an animation, and may report the end. Each kind says when its
// callback runs and whether it raises Showed and Hid; a callback may be
// empty.
//
// Scene bindings reach Show and Hide without a callback through the
// registered methods of the same names.

#include <functional>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class UIElement : public sb::Component {
 public:
  using Action = std::function<void()>;

  // Raised by the kinds that report the end of showing or hiding.
  sb::Event<> Showed;
  sb::Event<> Hid;

  virtual void Show(Action callback) = 0;
  virtual void Hide(Action callback) = 0;

  void Show() { Show(Action()); }
  void Hide() { Hide(Action()); }

  static void Reflect(sb::TypeBuilder<UIElement>& t);

 protected:
  static void Call(const Action& callback) {
    if (callback) callback();
  }
};

}  // namespace game
