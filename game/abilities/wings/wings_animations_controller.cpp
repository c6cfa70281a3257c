/*
 * Starts the wings' idle at the phase another animator has reached; without either animator it
 * does nothing.
 */
#include "game/abilities/wings/wings_animations_controller.h"

#include "engine/anim/animator.h"

namespace game {

void WingsAnimationsController::Sync(sb::Animator* animator) {
  if (!_animator || !animator) return;
  const float time = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  _animator->CrossFade("Idle", kSyncFade, 0, time);
}

}  // namespace game
