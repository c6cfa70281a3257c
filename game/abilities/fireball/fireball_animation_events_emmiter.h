#pragma once
// FireballAnimationEventsEmmiter: sits next to the hero's animator. The
// casting clip's keyframes call OnLeftHandCasted and OnRightHandCasted at
// the moments each hand throws; the fireball ability listens to the two
// events. How often and in which order the hands throw is the clip's call.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class FireballAnimationEventsEmmiter : public sb::Component {
 public:
  sb::Event<> LeftHandCasted;
  sb::Event<> RightHandCasted;

  void OnLeftHandCasted() { LeftHandCasted.Invoke(); }
  void OnRightHandCasted() { RightHandCasted.Invoke(); }

  static void Reflect(sb::TypeBuilder<FireballAnimationEventsEmmiter>& t) {
    t.Field("LeftHandCasted", &FireballAnimationEventsEmmiter::LeftHandCasted)
        .Field("RightHandCasted", &FireballAnimationEventsEmmiter::RightHandCasted)
        .Method("OnLeftHandCasted", &FireballAnimationEventsEmmiter::OnLeftHandCasted)
        .Method("OnRightHandCasted", &FireballAnimationEventsEmmiter::OnRightHandCasted);
  }
};

}  // namespace game
