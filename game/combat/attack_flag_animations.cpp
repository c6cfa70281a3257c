/*
 * Looks up the attack flag once, at creation, and keeps its hash; Attack and Idle then write that
 * flag and IsAttacking reads it back, so the animator holds the only attack state. If the lookup
 * fails, an error is logged, the two calls do nothing and IsAttacking is false.
 */
#include "game/combat/attack_flag_animations.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"

namespace game {

void AttackFlagAnimations::OnCreate() {
  const std::string where = std::string(TypeName()) + " on '" + GetGameObject().Name() + "': ";
  if (!_animator) {
    sb::Log::Error(where + "_animator is empty");
    return;
  }
  if (_animator->ParameterCount() == 0) {
    sb::Log::Error(where + "the animator controller lists no parameters, the bool attack flag expected first");
    return;
  }
  _attackHash = _animator->GetParameter(0).nameHash;
  // A separate bool marks success, so a hash of 0 needs no special meaning.
  _hasAttackParameter = true;
}

void AttackFlagAnimations::Attack() {
  if (_hasAttackParameter && _animator) _animator->SetBool(_attackHash, true);
}

void AttackFlagAnimations::Idle() {
  if (_hasAttackParameter && _animator) _animator->SetBool(_attackHash, false);
}

bool AttackFlagAnimations::IsAttacking() const {
  return _hasAttackParameter && _animator && _animator->GetBool(_attackHash);
}

void AttackFlagAnimations::Reflect(sb::TypeBuilder<AttackFlagAnimations>& t) {
  t.Field("_animator", &AttackFlagAnimations::_animator)
      .Method("Attack", &AttackFlagAnimations::Attack)
      .Method("Idle", &AttackFlagAnimations::Idle);
}

}  // namespace game
