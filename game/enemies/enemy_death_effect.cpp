/*
 * Plays one of four deaths according to the ability's Kind(). The wings and fist deaths compute an
 * impulse and pass it to the controller's SwitchToRagdoll, the laser death hands the model to a
 * DisintegrationEffect, and the tentacle death is a routine that waits until the body is flung.
 * Check logs a missing reference, and that death then ends early.
 */
#include "game/enemies/enemy_death_effect.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "game/combat/abbility.h"
#include "game/enemies/disintegration_effect.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/ragdoll_controller.h"
#include "game/ui/vibration_controller.h"

namespace game {

namespace {
// Speed, units per second, at which a caught enemy counts as thrown.
constexpr float kThrownSpeed = 0.8f;
}  // namespace

sb::Vec3 EnemyDeathEffect::FistImpulse(sb::Vec3 attacker, sb::Vec3 enemy, float power) {
  const sb::Vec3 d = enemy - attacker;
  const float length = glm::length(d);
  // The direction from attacker to enemy, scaled to power: from (0, 0, 0) to (3, 0, 4) with power
  // 100 the length is 5 and the impulse (60, 0, 80). Equal positions give no direction, so the
  // result is zero instead of a division by zero.
  return length > 0 ? d / length * power : sb::Vec3(0);
}

bool EnemyDeathEffect::Check(const char* what, bool ok) const {
  if (!ok) sb::Log::Error("EnemyDeathEffect on '" + GetGameObject().Name() + "': no " + what);
  return ok;
}

void EnemyDeathEffect::Play(Abbility* abbility) {
  // A known kind sets _played before its death runs, so one cut short by a missing reference is
  // not tried again. An unknown kind leaves it false, and a later ability can still play a death.
  if (_played || !abbility) return;
  switch (abbility->Kind()) {
    case AbbilityKind::Tentacles:
      _played = true;
      _deathEffect = StartRoutine(PlayTentaclesDeath());
      break;
    case AbbilityKind::Lasers:
    case AbbilityKind::Fireball:
      _played = true;
      PlayLasersDeath();
      break;
    case AbbilityKind::Wings:
      _played = true;
      PlayWingsDeath();
      break;
    case AbbilityKind::FistPunch:
      _played = true;
      PlayFistPunchDeath(abbility->GetTransform());
      break;
  }
}

sb::Routine EnemyDeathEffect::PlayTentaclesDeath() {
  if (!Check("_enemyController", static_cast<bool>(_enemyController))) co_return;
  // The controller and its body are fetched anew at each check, since the enemy may be destroyed
  // during the wait; a missing body counts as not yet thrown.
  co_await sb::Wait::Until([this] {
    sb::Rigidbody* body = _enemyController ? _enemyController->Rigidbody() : nullptr;
    return body && glm::length(body->Velocity()) > kThrownSpeed;
  });
  if (!_enemyController) co_return;
  VibrationController::PlayDiedVibration();
  // The ragdoll carries on the flight at the thrown body's speed: its push
  // is the momentum of the whole ragdoll at that speed, not the bare speed,
  // which would barely stir a ragdoll of several bodies.
  float ragdollMass = 1;
  // Has to happen before SwitchToRagdoll detaches the ragdoll, or the search below the enemy would
  // miss it. Inactive bodies count too, as the ragdoll is still switched off. Masses of 10, 3 and
  // 2 add up to 15, so a speed of 2 becomes an impulse of 30.
  if (auto* ragdoll = _enemyController->GetComponentInChildren<RagdollController>(true)) {
    std::vector<sb::Rigidbody*> bodies;
    ragdoll->GetGameObject().GetComponentsInChildren(bodies, true);
    ragdollMass = 0;
    for (const sb::Rigidbody* b : bodies) ragdollMass += b->Mass();
  }
  _enemyController->SwitchToRagdoll(_enemyController->Rigidbody()->Velocity() * ragdollMass);
}

void EnemyDeathEffect::PlayLasersDeath() {
  VibrationController::PlayDiedVibration();
  if (!Check("_disintegrationEffect", static_cast<bool>(_disintegrationEffect))) return;
  if (!Check("_enemyController", static_cast<bool>(_enemyController))) return;
  // The model leaves the enemy before the enemy is deactivated, otherwise it would be hidden along
  // with it. The animator is stopped so that the pose holds while the model dissolves.
  _disintegrationEffect->GetTransform().SetParent(nullptr, true);
  if (EnemyAnimationsController* animations = _enemyController->AnimationsController()) animations->Stop();
  _enemyController->GetGameObject().SetActive(false);
  _disintegrationEffect->Play();
}

void EnemyDeathEffect::PlayWingsDeath() {
  VibrationController::PlayDiedVibration();
  if (!Check("_enemyController", static_cast<bool>(_enemyController))) return;
  // An enemy facing (0, 0, 1) with a power of 1000 gets (0, 0, -1000).
  _enemyController->SwitchToRagdoll(WingsImpulse(_enemyController->GetTransform().Forward(), _wingsPushPower));
}

void EnemyDeathEffect::PlayFistPunchDeath(sb::Transform& attacker) {
  VibrationController::PlayDiedVibration();
  if (!Check("_enemyController", static_cast<bool>(_enemyController))) return;
  // Height counts in the direction: a fist above the enemy's position pushes it partly downwards.
  _enemyController->SwitchToRagdoll(
      FistImpulse(attacker.Position(), _enemyController->GetTransform().Position(), _fistPushPower));
}

void EnemyDeathEffect::Reflect(sb::TypeBuilder<EnemyDeathEffect>& t) {
  t.Field("_enemyController", &EnemyDeathEffect::_enemyController)
      .Field("_disintegrationEffect", &EnemyDeathEffect::_disintegrationEffect)
      .Field("_wingsPushPower", &EnemyDeathEffect::_wingsPushPower)
      .Field("_fistPushPower", &EnemyDeathEffect::_fistPushPower)
      .Method("Play", &EnemyDeathEffect::Play);
}

}  // namespace game
