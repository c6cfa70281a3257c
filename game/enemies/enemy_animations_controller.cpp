/*
 * Translates what an enemy does into four animator flags, one direct state jump and a switch-off.
 * OnCreate reads the flag hashes, and SetFlag, through which the flag methods write, does nothing
 * unless that succeeded. Panic, Stop and ReplaceAnimatorController need only the animator. Burn
 * and Stun hold their flags until StopBurn and StopStun clear them.
 */
#include "game/enemies/enemy_animations_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"

namespace game {

sb::Animator* EnemyAnimationsController::GetAnimator() const { return _animator.Get(); }

void EnemyAnimationsController::OnCreate() {
  if (!_animator) {
    sb::Log::Error("EnemyAnimationsController on '" + GetGameObject().Name() + "': _animator is not set");
    return;
  }
  // Checked before reading by index, since a shorter list has no entry for the later flags. On
  // failure _hashesRead stays false and the flag methods are ignored.
  if (_animator->ParameterCount() < 4) {
    sb::Log::Error("EnemyAnimationsController on '" + GetGameObject().Name() +
                   "': the animator lists fewer than 4 parameters (run, attack, burning, stun)");
    return;
  }
  _runParamHash = _animator->GetParameter(0).nameHash;
  _punchParamHash = _animator->GetParameter(1).nameHash;
  _fireParamHash = _animator->GetParameter(2).nameHash;
  _stunParamHash = _animator->GetParameter(3).nameHash;
  // Set last, once all four hashes are read, so the zeros they start with are not sent to the
  // animator.
  _hashesRead = true;
}

sb::Transform* EnemyAnimationsController::AnimatorTransform() const {
  return _animator ? &_animator->GetTransform() : nullptr;
}

void EnemyAnimationsController::SetFlag(int32_t hash, bool value) {
  if (_animator && _hashesRead) _animator->SetBool(hash, value);
}

void EnemyAnimationsController::Run() {
  SetFlag(_runParamHash, true);
  // Punch only sets the attack flag, so it is cleared here: Run, Punch, Run takes (run, attack)
  // from (1, 0) to (1, 1) and back to (1, 0).
  SetFlag(_punchParamHash, false);
}

void EnemyAnimationsController::Idle() {
  SetFlag(_runParamHash, false);
  SetFlag(_punchParamHash, false);
}

// Leaves the run flag alone; to attack standing still, the enemy must be set idle first.
void EnemyAnimationsController::Punch() { SetFlag(_punchParamHash, true); }

void EnemyAnimationsController::Panic() {
  if (_animator) _animator->Play(_panicKey, -1, 0);
}

void EnemyAnimationsController::Stop() {
  if (!_animator) return;
  _animator->SetEnabled(false);
}

void EnemyAnimationsController::Burn() { SetFlag(_fireParamHash, true); }
void EnemyAnimationsController::StopBurn() { SetFlag(_fireParamHash, false); }
void EnemyAnimationsController::Stun() { SetFlag(_stunParamHash, true); }
void EnemyAnimationsController::StopStun() { SetFlag(_stunParamHash, false); }

void EnemyAnimationsController::ReplaceAnimatorController(sb::AnimatorController* controller) {
  if (_animator) _animator->SetController(controller);
}

void EnemyAnimationsController::Reflect(sb::TypeBuilder<EnemyAnimationsController>& t) {
  t.Field("_animator", &EnemyAnimationsController::_animator)
      .Field("_panicKey", &EnemyAnimationsController::_panicKey)
      .Method("Run", &EnemyAnimationsController::Run)
      .Method("Idle", &EnemyAnimationsController::Idle)
      .Method("Punch", &EnemyAnimationsController::Punch)
      .Method("Panic", &EnemyAnimationsController::Panic)
      .Method("Stop", &EnemyAnimationsController::Stop)
      .Method("Burn", &EnemyAnimationsController::Burn)
      .Method("StopBurn", &EnemyAnimationsController::StopBurn)
      .Method("Stun", &EnemyAnimationsController::Stun)
      .Method("StopStun", &EnemyAnimationsController::StopStun);
}

}  // namespace game
