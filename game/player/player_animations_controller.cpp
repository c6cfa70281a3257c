/*
 * Turns the hero's animation requests into writes on one animator. OnCreate resolves four
 * parameter hashes by their position in the list, and until that succeeds the speed and flag calls
 * do nothing. Layer weights, directly played states and the death trigger need only the animator
 * itself. Raising a flag does not touch its layer's weight: the two are separate calls.
 */
#include "game/player/player_animations_controller.h"

#include "engine/anim/animator.h"
#include "engine/services/log.h"

namespace game {

namespace {
// Positions in the animator's parameter list; 1 is not the game's.
constexpr int kSpeedParameter = 0;
constexpr int kPunchParameter = 2;
constexpr int kLaserParameter = 3;
constexpr int kFireballCastParameter = 4;
}  // namespace

// The death trigger is found by name, unlike the four parameters taken by position, so its hash
// can be computed before any animator is known.
PlayerAnimationsController::PlayerAnimationsController() : _deathHash(sb::StringToHash("Death")) {}

void PlayerAnimationsController::OnCreate() {
  // One error is logged here; afterwards the other methods test _animator themselves and quietly
  // do nothing.
  if (!_animator) {
    sb::Log::Error("PlayerAnimationsController on '" + GetGameObject().Name() + "': _animator is empty");
    return;
  }
  // Read by position rather than by name, so the controller asset may name
  // them as it likes but must keep the order.
  if (_animator->ParameterCount() <= kFireballCastParameter) {
    // The highest position read is 4, so a list of four ends here and a list of five passes.
    // Testing once up front keeps all four lookups below within the list.
    sb::Log::Error("PlayerAnimationsController on '" + GetGameObject().Name() +
                   "': the animator controller lists " + std::to_string(_animator->ParameterCount()) +
                   " parameters, at least 5 expected (speed, unused, punch, laser, fireball cast)");
    return;
  }
  _speedHash = _animator->GetParameter(kSpeedParameter).nameHash;
  _punchKey = _animator->GetParameter(kPunchParameter).nameHash;
  _laserHash = _animator->GetParameter(kLaserParameter).nameHash;
  _fireballCastKey = _animator->GetParameter(kFireballCastParameter).nameHash;
  // Set last, and only on full success, so that hashes still at their initial 0 are not sent to
  // the animator.
  _hasParameters = true;
}

void PlayerAnimationsController::SetSpeed(float speed) {
  if (_hasParameters && _animator) _animator->SetFloat(_speedHash, speed);
}

void PlayerAnimationsController::SetFlag(int32_t hash, bool value) {
  if (_hasParameters && _animator) _animator->SetBool(hash, value);
}

// Layers are addressed by fixed index, so this works without the parameter hashes and does not
// test _hasParameters.
void PlayerAnimationsController::SetLayer(int layer, float weight) {
  if (_animator) _animator->SetLayerWeight(layer, weight);
}

// The three attack flags are bools, not triggers: each stays raised until its matching stop call
// lowers it.
void PlayerAnimationsController::LaserAttack() { SetFlag(_laserHash, true); }
void PlayerAnimationsController::DisableLaserAttack() { SetFlag(_laserHash, false); }
void PlayerAnimationsController::Punch() { SetFlag(_punchKey, true); }
void PlayerAnimationsController::StopPunch() { SetFlag(_punchKey, false); }
void PlayerAnimationsController::FireballCast() { SetFlag(_fireballCastKey, true); }
void PlayerAnimationsController::StopFireballCast() { SetFlag(_fireballCastKey, false); }

// Goes straight to the state by its name, with no parameter involved; the name comes from the data
// and defaults to "Idle".
void PlayerAnimationsController::Idle() {
  if (_animator) _animator->Play(_idleKey);
}
void PlayerAnimationsController::Fly() {
  if (_animator) _animator->Play(_flyKey);
}

// Layers are switched fully on or off, with no fade, and each call leaves the other two layers as
// they were.
void PlayerAnimationsController::EnableAttackLayer() { SetLayer(kMeleeAttackLayer, 1); }
void PlayerAnimationsController::DisableAttackLayer() { SetLayer(kMeleeAttackLayer, 0); }
void PlayerAnimationsController::EnableLaserAttackLayer() { SetLayer(kLaserAttackLayer, 1); }
void PlayerAnimationsController::DisableLaserAttackLayer() { SetLayer(kLaserAttackLayer, 0); }
void PlayerAnimationsController::EnableFireballAttackLayer() { SetLayer(kFireballAttackLayer, 1); }
void PlayerAnimationsController::DisableFireballAttackLayer() { SetLayer(kFireballAttackLayer, 0); }

void PlayerAnimationsController::Death() {
  // The attack layers would otherwise hold an arm pose over the fall.
  SetLayer(kFireballAttackLayer, 0);
  SetLayer(kMeleeAttackLayer, 0);
  SetLayer(kLaserAttackLayer, 0);
  // Fired after the layers are down. The attack flags are not cleared here, only the weights of
  // their layers.
  if (_animator) _animator->SetTrigger(_deathHash);
}

void PlayerAnimationsController::Reflect(sb::TypeBuilder<PlayerAnimationsController>& t) {
  // The hashes and _hasParameters are not listed as fields, since OnCreate derives them from the
  // animator.
  t.Field("_animator", &PlayerAnimationsController::_animator)
      .Field("_idleKey", &PlayerAnimationsController::_idleKey)
      .Field("_flyKey", &PlayerAnimationsController::_flyKey)
      .Method("SetSpeed", &PlayerAnimationsController::SetSpeed)
      .Method("LaserAttack", &PlayerAnimationsController::LaserAttack)
      .Method("DisableLaserAttack", &PlayerAnimationsController::DisableLaserAttack)
      .Method("Punch", &PlayerAnimationsController::Punch)
      .Method("StopPunch", &PlayerAnimationsController::StopPunch)
      .Method("FireballCast", &PlayerAnimationsController::FireballCast)
      .Method("StopFireballCast", &PlayerAnimationsController::StopFireballCast)
      .Method("Idle", &PlayerAnimationsController::Idle)
      .Method("Fly", &PlayerAnimationsController::Fly)
      .Method("EnableAttackLayer", &PlayerAnimationsController::EnableAttackLayer)
      .Method("DisableAttackLayer", &PlayerAnimationsController::DisableAttackLayer)
      .Method("EnableLaserAttackLayer", &PlayerAnimationsController::EnableLaserAttackLayer)
      .Method("DisableLaserAttackLayer", &PlayerAnimationsController::DisableLaserAttackLayer)
      .Method("EnableFireballAttackLayer", &PlayerAnimationsController::EnableFireballAttackLayer)
      .Method("DisableFireballAttackLayer", &PlayerAnimationsController::DisableFireballAttackLayer)
      .Method("Death", &PlayerAnimationsController::Death);
}

}  // namespace game
