#pragma once
// WingsAnimationsController: the wings' own animator, driven by the attack
// flag (AttackFlagAnimations) and an idle cross-fade that picks up the beat
// of another animator (the hero's flight).
//
// The animator controller must have a state "Idle" on layer 0.

#include "game/combat/attack_flag_animations.h"

namespace game {

class WingsAnimationsController : public AttackFlagAnimations {
 public:
  // Fraction of the "Idle" state's length that the cross-fade of Sync takes.
  static constexpr float kSyncFade = 0.5f;

  // Cross-fades layer 0 into "Idle", starting at the normalized time that
  // `animator`'s current state on layer 0 has reached.
  void Sync(sb::Animator* animator);

  static void Reflect(sb::TypeBuilder<WingsAnimationsController>&) {}

 protected:
  const char* TypeName() const override { return "WingsAnimationsController"; }
};

}  // namespace game
