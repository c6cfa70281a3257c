/*
 * Takes an enemy out of action for a set time and then gives it back. Init reaches the attacker,
 * mover and animations through the EnemyController, and Cooldown later undoes the mover and
 * animation changes. Init has to run first, since it sets the duration and the controller that
 * Cooldown reads.
 */
#include "game/abilities/fist/stun.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/log.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_attacker.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"

namespace game {

void Stun::Init(float duration, sb::Prefab* particlePrefab, sb::Vec3 offset) {
  _enemyController.Reset(GetComponent<EnemyController>());
  _duration = duration;
  if (!_enemyController) {
    sb::Log::Error("Stun on '" + GetGameObject().Name() + "': no EnemyController on the object");
    return;
  }
  if (EnemyAttacker* attacker = _enemyController->EnemyAttacker()) attacker->StopAttack();
  if (EnemyMover* mover = _enemyController->EnemyMover()) mover->SetEnabled(false);
  if (EnemyAnimationsController* animations = _enemyController->AnimationsController()) animations->Stun();
  ApplyParticle(particlePrefab, offset);
  StartRoutine(Cooldown());
}

void Stun::ApplyParticle(sb::Prefab* particlePrefab, sb::Vec3 offset) {
  if (!particlePrefab) return;
  sb::GameObject* marker = GetScene().Instantiate(*particlePrefab, &GetTransform(), true);
  if (!marker) return;
  marker->GetTransform().SetLocalPosition(offset);
  _particleInstance.Reset(marker->GetComponentInChildren<sb::ParticleSystem>(true));
}

sb::Routine Stun::Cooldown() {
  // With a duration of 2 and the default 0.5 the marker stops after 1 second, and the second wait
  // covers the remaining 1.
  const float markerTime = _duration * _disableParticleTimeNormalized;
  co_await sb::Wait::Seconds(markerTime);
  if (_particleInstance) _particleInstance->Stop();
  co_await sb::Wait::Seconds(_duration - markerTime);
  // The controller may have been destroyed during the waits, so the Ref is tested again.
  if (_enemyController) {
    if (EnemyAnimationsController* animations = _enemyController->AnimationsController()) animations->StopStun();
    if (EnemyMover* mover = _enemyController->EnemyMover()) mover->SetEnabled(true);
  }
  // Comes last, because the routine runs on the component it destroys.
  sb::Destroy(this);
}

void Stun::Reflect(sb::TypeBuilder<Stun>& t) {
  t.Field("_disableParticleTimeNormalized", &Stun::_disableParticleTimeNormalized);
}

}  // namespace game
