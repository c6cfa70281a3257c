#pragma once
// FistAnimationsEventEmmiter: sits next to the hero's animator and turns the
// punch clip's keyframes into two events, one per landing hand. The clip
// decides how often and in which order the hands land.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class FistAnimationsEventEmmiter : public sb::Component {
 public:
  sb::Event<> LeftHandPunched;
  sb::Event<> RightHandPunched;

  // Called by the punch clip at the moment a hand lands.
  void OnLeftHandPunched() { LeftHandPunched.Invoke(); }
  void OnRightHandPunched() { RightHandPunched.Invoke(); }

  static void Reflect(sb::TypeBuilder<FistAnimationsEventEmmiter>& t) {
    t.Field("LeftHandPunched", &FistAnimationsEventEmmiter::LeftHandPunched)
        .Field("RightHandPunched", &FistAnimationsEventEmmiter::RightHandPunched)
        .Method("OnLeftHandPunched", &FistAnimationsEventEmmiter::OnLeftHandPunched)
        .Method("OnRightHandPunched", &FistAnimationsEventEmmiter::OnRightHandPunched);
  }
};

}  // namespace game
