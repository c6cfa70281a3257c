#pragma once
// TentacleAnimationsController: a tentacle's own animator. The flag is on
// while the tentacle reaches for a target and off once it heads home.

#include "game/combat/attack_flag_animations.h"

namespace game {

class TentacleAnimationsController : public AttackFlagAnimations {
 public:
  static void Reflect(sb::TypeBuilder<TentacleAnimationsController>&) {}

 protected:
  const char* TypeName() const override { return "TentacleAnimationsController"; }
};

}  // namespace game
