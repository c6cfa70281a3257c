/*
 * Takes an enemy over from its own mover and hands it back when the component is destroyed. Init
 * records the stopping distance, switches the mover off and starts Panic, which keeps picking
 * headings while the agent exists. OnDestroy undoes these changes, but only if Init got far enough
 * to make them.
 */
#include "game/abilities/fireball/burn_mover.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/services/log.h"
#include "engine/time/time.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_attacker.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"

namespace game {

void BurnMover::Init(EnemyController* enemyController) {
  _enemyController.Reset(enemyController);
  _enemyMover.Reset(enemyController ? enemyController->EnemyMover() : nullptr);
  _agent.Reset(_enemyMover ? _enemyMover->Agent() : nullptr);
  if (!_agent) {
    sb::Log::Error("BurnMover on '" + GetGameObject().Name() + "': the enemy has no EnemyMover with a NavAgent");
    return;
  }
  _started = true;
  // Must be read before the next line sets it to 0, or OnDestroy would restore 0.
  _startStoppingDistance = _agent->StoppingDistance();
  _agent->SetStoppingDistance(0);
  _enemyMover->SetEnabled(false);
  if (EnemyAttacker* attacker = enemyController->EnemyAttacker()) attacker->StopAttack();
  if (EnemyAnimationsController* animations = enemyController->AnimationsController()) animations->Burn();
  StartRoutine(Panic());
}

sb::Routine BurnMover::Panic() {
  if (_agent) _agent->SetEnabled(true);
  while (_agent) {
    const sb::Vec3 v = sb::Random::OnUnitSphere();
    const sb::Vec3 here = GetTransform().Position();
    // Arenas are small beside the run's reach: a point off the mesh is
    // pulled in towards the enemy until the mesh takes it, so the panic
    // goes on at the edge instead of stalling on the last heading.
    float reach = kPanicRadius;
    // Tries reaches of 10, 5, 2.5 and 1.25; if the agent refuses them all, a new direction is
    // drawn after the delay.
    for (int tries = 0; tries < kPanicTries; ++tries, reach *= 0.5f)
      if (_agent->SetDestination(sb::Vec3(here.x + v.x * reach, here.y, here.z + v.z * reach))) break;
    co_await sb::Wait::Seconds(_changeDirectionDelay);
  }
}

void BurnMover::OnDestroy() {
  // After a failed Init there is nothing to undo, and going on could enable a mover that was never
  // switched off here.
  if (!_started) return;
  if (_agent) _agent->SetStoppingDistance(_startStoppingDistance);
  if (_enemyController)
    if (EnemyAnimationsController* animations = _enemyController->AnimationsController()) animations->StopBurn();
  if (_enemyMover) _enemyMover->SetEnabled(true);
}

void BurnMover::Reflect(sb::TypeBuilder<BurnMover>& t) {
  t.Field("_changeDirectionDelay", &BurnMover::_changeDirectionDelay);
}

}  // namespace game
