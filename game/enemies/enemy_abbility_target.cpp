/*
 * Links the damage an enemy takes to its controller and its death effect. TakeAttack applies the
 * damage and may trigger the controller's panic; Die sets _isDead, which makes later attacks void,
 * and starts the effect. Until Init supplies the controller, Rigidbody returns null.
 */
#include "game/enemies/enemy_abbility_target.h"

#include "engine/services/log.h"
#include "game/combat/abbility.h"
#include "game/combat/death_effect.h"
#include "game/enemies/enemy_controller.h"

namespace game {

EnemyController* EnemyAbbilityTarget::GetEnemyController() const { return _enemyController.Get(); }

void EnemyAbbilityTarget::OnCreate() {
  DamageReciever::OnCreate();
  _deathEffect.Reset(GetComponent<DeathEffect>());
}

void EnemyAbbilityTarget::Init(EnemyController* enemyController) { _enemyController.Reset(enemyController); }

sb::Rigidbody* EnemyAbbilityTarget::Rigidbody() const {
  return _enemyController ? _enemyController->Rigidbody() : nullptr;
}

void EnemyAbbilityTarget::TakeAttack(Abbility* abbility) {
  if (_isDead) return;
  TakeDamage(abbility);
  // Tested after TakeDamage so that health includes this hit. Another tentacle hit before Die
  // notifies the controller again.
  if (abbility && abbility->Kind() == AbbilityKind::Tentacles && health <= 0 && _enemyController)
    _enemyController->OnTentacleCatched();
}

void EnemyAbbilityTarget::Die(Abbility* abbility) {
  if (!abbility) return;
  // Set before the effect is checked, so an enemy without a DeathEffect still counts as dead.
  _isDead = true;
  if (!_deathEffect) {
    sb::Log::Error("EnemyAbbilityTarget on '" + GetGameObject().Name() + "': no DeathEffect on the object");
    return;
  }
  _deathEffect->Play(abbility);
}

}  // namespace game
