#include "game/abilities/wings/wings_animations_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"

namespace game {

void WingsAnimationsController::OnCreate() {
  const std::string where = "WingsAnimationsController on '" + GetGameObject().Name() + "': ";
  if (!_animator) {
    sb::Log::Error(where + "_animator is empty");
    return;
  }
  if (_animator->ParameterCount() == 0) {
    sb::Log::Error(where + "the animator controller lists no parameters, the bool attack flag expected first");
    return;
  }
  _attackHash = _animator->GetParameter(0).nameHash;
  _hasAttackParameter = true;
}

void WingsAnimationsController::Attack() {
  if (_hasAttackParameter && _animator) _animator->SetBool(_attackHash, true);
}

void WingsAnimationsController::Idle() {
  if (_hasAttackParameter && _animator) _animator->SetBool(_attackHash, false);
}

bool WingsAnimationsController::IsAttacking() const {
  return _hasAttackParameter && _animator && _animator->GetBool(_attackHash);
}

void WingsAnimationsController::Sync(sb::Animator* animator) {
  if (!_animator || !animator) return;
  const float time = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  _animator->CrossFade("Idle", kSyncFade, 0, time);
}

void WingsAnimationsController::Reflect(sb::TypeBuilder<WingsAnimationsController>& t) {
  t.Field("_animator", &WingsAnimationsController::_animator)
      .Method("Attack", &WingsAnimationsController::Attack)
      .Method("Idle", &WingsAnimationsController::Idle);
}

}  // namespace game
