#pragma once
// AnimationEventEmmiter: a clip keyframe on the same object calls Emmit(),
// which raises Invoked. Punches, shots, wing beats and the menu hero's hand
// gestures land on such events.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class AnimationEventEmmiter : public sb::Component {
 public:
  sb::Event<> Invoked;

  void Emmit() { Invoked.Invoke(); }

  static void Reflect(sb::TypeBuilder<AnimationEventEmmiter>& t) {
    t.Field("Invoked", &AnimationEventEmmiter::Invoked).Method("Emmit", &AnimationEventEmmiter::Emmit);
  }
};

}  // namespace game
