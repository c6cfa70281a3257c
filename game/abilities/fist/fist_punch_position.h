#pragma once
// FistPunchPosition: on the hero model, names the two hand anchors where the
// punch effects play and the emitter that reports the landings.

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "game/abilities/fist/fist_animations_event_emmiter.h"

namespace game {

class FistPunchPosition : public sb::Component {
 public:
  sb::Transform* LeftHand() const { return _leftHand.Get(); }
  sb::Transform* RightHand() const { return _rightHand.Get(); }
  FistAnimationsEventEmmiter* AnimationEventsEmmiter() const { return _animationEventsEmmiter.Get(); }

  static void Reflect(sb::TypeBuilder<FistPunchPosition>& t) {
    t.Field("_leftHand", &FistPunchPosition::_leftHand)
        .Field("_rightHand", &FistPunchPosition::_rightHand)
        .Field("_animationEventsEmmiter", &FistPunchPosition::_animationEventsEmmiter);
  }

 private:
  sb::Ref<sb::Transform> _leftHand;
  sb::Ref<sb::Transform> _rightHand;
  sb::Ref<FistAnimationsEventEmmiter> _animationEventsEmmiter;
};

}  // namespace game
