#pragma once
// WingsAnimationsController: the wings' own animator, driven by one bool
// attack flag and an idle cross-fade that picks up the beat of another
// animator (the hero's flight).
//
// The animator controller must list the attack flag, a bool, as its first
// parameter (read by position when the component is created, so the asset
// may name it as it likes), and have a state "Idle" on layer 0.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Animator;
}

namespace game {

class WingsAnimationsController : public sb::Component {
 public:
  // Fraction of the "Idle" state's length that the cross-fade of Sync takes.
  static constexpr float kSyncFade = 0.5f;

  // The attack flag on: the wings beat (and their clip raises the beats).
  void Attack();
  // The attack flag off.
  void Idle();
  // Cross-fades layer 0 into "Idle", starting at the normalized time that
  // `animator`'s current state on layer 0 has reached.
  void Sync(sb::Animator* animator);

  bool IsAttacking() const;
  sb::Animator* Animator() const { return _animator.Get(); }

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<WingsAnimationsController>& t);

 private:
  sb::Ref<sb::Animator> _animator;
  int32_t _attackHash = 0;
  bool _hasAttackParameter = false;
};

}  // namespace game
