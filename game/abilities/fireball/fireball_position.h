#pragma once
// FireballPosition: on the hero model, names the two hand anchors that
// fireballs leave from and the hand glows sit on, and the emitter of the
// casting clip's throws.

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "game/abilities/fireball/fireball_animation_events_emmiter.h"

namespace game {

class FireballPosition : public sb::Component {
 public:
  sb::Transform* LeftHand() const { return _leftHand.Get(); }
  sb::Transform* RightHand() const { return _rightHand.Get(); }
  FireballAnimationEventsEmmiter* AnimationEventsEmmiter() const { return _animationEventsEmmiter.Get(); }

  static void Reflect(sb::TypeBuilder<FireballPosition>& t) {
    t.Field("_leftHand", &FireballPosition::_leftHand)
        .Field("_rightHand", &FireballPosition::_rightHand)
        .Field("_animationEventsEmmiter", &FireballPosition::_animationEventsEmmiter);
  }

 private:
  sb::Ref<sb::Transform> _leftHand;
  sb::Ref<sb::Transform> _rightHand;
  sb::Ref<FireballAnimationEventsEmmiter> _animationEventsEmmiter;
};

}  // namespace game
