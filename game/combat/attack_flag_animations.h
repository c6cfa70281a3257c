#pragma once
// AttackFlagAnimations: an ability's own animator driven by one bool attack
// flag (the wings' beat, a tentacle's lash).
//
// The animator controller must list the attack flag, a bool, as its first
// parameter: it is read by position when the component is created, so the
// asset may name it as it likes.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Animator;
}

namespace game {

class AttackFlagAnimations : public sb::Component {
 public:
  // The attack flag on.
  void Attack();
  // The attack flag off.
  void Idle();

  bool IsAttacking() const;
  sb::Animator* Animator() const { return _animator.Get(); }

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<AttackFlagAnimations>& t);

 protected:
  // Names the concrete component in error lines.
  virtual const char* TypeName() const = 0;

  sb::Ref<sb::Animator> _animator;

 private:
  int32_t _attackHash = 0;
  bool _hasAttackParameter = false;
};

}  // namespace game
