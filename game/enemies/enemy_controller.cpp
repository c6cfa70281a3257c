/*
 * Turns events from the mover, the damage target, the player and the level into calls on the
 * attacker, the mover and the animations. OnCreate collects the sibling components, OnEnable
 * subscribes to the mover and the target, and OnFirstFrame to the end of the level. _player is
 * empty until OnPlayerDetected sets it, and decides whether an arrival leads to an attack or a
 * stop. OnTentacleCatched leaves the object active, while SwitchToRagdoll hides it.
 */
#include "game/enemies/enemy_controller.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_attacker.h"
#include "game/enemies/enemy_mover.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "game/player/ragdoll_controller.h"

namespace game {

EnemyAnimationsController* EnemyController::AnimationsController() const { return _animationsController.Get(); }
sb::Rigidbody* EnemyController::Rigidbody() const { return _rigidbody.Get(); }
game::EnemyMover* EnemyController::EnemyMover() const { return _enemyMover.Get(); }
game::EnemyAttacker* EnemyController::EnemyAttacker() const { return _enemyAttacker.Get(); }
PlayerController* EnemyController::Player() const { return _player.Get(); }

game::DamageReciever* EnemyController::DamageReciever() const { return _abbilityTarget.Get(); }

void EnemyController::OnCreate() {
  _enemyAttacker.Reset(GetComponent<game::EnemyAttacker>());
  _collider.Reset(GetComponent<sb::Collider>());
  _abbilityTarget.Reset(GetComponent<EnemyAbbilityTarget>());
  _rigidbody.Reset(GetComponent<sb::Rigidbody>());
  _animationsController.Reset(GetComponent<EnemyAnimationsController>());
  _enemyMover.Reset(GetComponent<game::EnemyMover>());
  if (!_abbilityTarget || !_enemyMover || !_enemyAttacker || !_animationsController) {
    sb::Log::Error("EnemyController on '" + GetGameObject().Name() +
                   "': the object lacks an EnemyAbbilityTarget, EnemyMover, EnemyAttacker or EnemyAnimationsController");
    return;
  }
  // The target needs this link to report a tentacle catch and to hand out the enemy's body.
  _abbilityTarget->Init(this);
}

void EnemyController::OnEnable() {
  // Once, at scene load; the subscriptions outlive later disables.
  if (_subscribed || !_enemyMover || !_abbilityTarget) return;
  // Never cleared: enabling the enemy again must not add the handlers a second time, or each hit
  // and arrival would be handled twice.
  _subscribed = true;
  _enemyMover->MoveStopped.Add(this, &EnemyController::OnMoveStopped);
  _enemyMover->MoveStarted.Add(this, &EnemyController::OnMoveStarted);
  _enemyMover->Destinated.Add(this, &EnemyController::OnPlayerDestinated);
  _abbilityTarget->Damaged.Add(this, &EnemyController::OnDamaged);
  _abbilityTarget->Died.Add(this, &EnemyController::OnDied);
}

void EnemyController::OnFirstFrame() {
  if (GameEventsHolder* hub = GameEventsHolder::Instance())
    hub->PlayerFinished.Add(this, &EnemyController::OnPlayerFinished);
  else
    sb::Log::Error("EnemyController on '" + GetGameObject().Name() + "': the scene has no GameEventsHolder");
}

void EnemyController::OnPlayerDetected(PlayerController* player) {
  _player.Reset(player);
  _enemyAttacker->Init(player);
  // With a null player the mover gets no target, yet the attacker is given the null and
  // DetectedPlayer is still raised.
  if (_player) _enemyMover->Init(player);
  // A second wake subscribes a second handler; freezing twice is harmless.
  if (player && player->DamageReciever()) player->DamageReciever()->Died.Add(this, &EnemyController::OnPlayerDied);
  DetectedPlayer.Invoke();
}

void EnemyController::OnDamaged(const DamageInfo& /*damageInfo*/) {
  // An enemy woken by another route is left as it is, and the handler stays subscribed without
  // effect. Otherwise the first damage wakes it and the handler removes itself.
  if (_player) return;
  ReferencesHolder* references = ReferencesHolder::Instance();
  OnPlayerDetected(references ? references->Player() : nullptr);
  _abbilityTarget->Damaged.Remove(this, &EnemyController::OnDamaged);
}

void EnemyController::OnMoveStarted() {
  // The attack ends before the run starts: StopAttack goes idle, which would clear a run flag set
  // earlier.
  if (_enemyAttacker) _enemyAttacker->StopAttack();
  _animationsController->Run();
}

void EnemyController::OnMoveStopped() { _animationsController->Idle(); }

void EnemyController::OnPlayerDestinated() {
  // Without a player there is nothing to attack, so the mover is told to stop instead.
  if (_player) _enemyAttacker->Attack();
  else _enemyMover->Stop();
}

void EnemyController::OnDied(Attacker* /*attacker*/) {
  // Nothing else stops here: the death effect that the killing ability
  // plays deactivates the whole enemy.
  if (_enemyAttacker) _enemyAttacker->ThrowWeapon();
}

void EnemyController::OnPlayerDied(Attacker* /*attacker*/) {
  if (_enemyMover) _enemyMover->SetEnabled(false);
}

void EnemyController::OnPlayerFinished() {
  if (_enemyMover) _enemyMover->SetEnabled(false);
}

void EnemyController::ReplaceAttacker(game::EnemyAttacker* newAttacker) {
  // The weapon is thrown while its attacker still exists; an empty slot is simply filled.
  if (game::EnemyAttacker* old = _enemyAttacker.Get()) {
    old->ThrowWeapon();
    sb::Destroy(old);
  }
  _enemyAttacker.Reset(newAttacker);
}

void EnemyController::OnTentacleCatched() {
  // Ends the chase but keeps the object active, because the tentacle death still has to watch the
  // body's speed.
  _enemyMover->SetEnabled(false);
  _animationsController->Panic();
  DisablePhysic();
}

void EnemyController::DisablePhysic() {
  if (_collider) {
    _collider->SetEnabled(false);
    _collider->SetIsTrigger(true);
  }
  if (_rigidbody) {
    // With the collider off, gravity would pull the body through the floor. It stays non-kinematic
    // so that it can be dragged and pick up speed.
    _rigidbody->SetUseGravity(false);
    _rigidbody->SetIsKinematic(false);
  }
}

void EnemyController::SwitchToRagdoll(sb::Vec3 pushForce) {
  // Returns before any change, so an enemy without a ragdoll stays active and visible.
  if (!_ragdoll) {
    sb::Log::Error("EnemyController on '" + GetGameObject().Name() + "': _ragdoll is not set");
    return;
  }
  // The ragdoll is activated so that its bodies can take the push, and detached before the enemy
  // is deactivated; as a child it would disappear with the enemy.
  _ragdoll->GetGameObject().SetActive(true);
  _ragdoll->GetTransform().SetParent(nullptr, true);
  _ragdoll->AddForce(pushForce, sb::ForceMode::Impulse);
  _enemyMover->SetEnabled(false);
  GetGameObject().SetActive(false);
  DisablePhysic();
}

void EnemyController::Reflect(sb::TypeBuilder<EnemyController>& t) {
  t.Field("_ragdoll", &EnemyController::_ragdoll)
      .Field("DetectedPlayer", &EnemyController::DetectedPlayer)
      .Method("OnPlayerDetected", &EnemyController::OnPlayerDetected)
      .Method("OnTentacleCatched", &EnemyController::OnTentacleCatched);
}

}  // namespace game
