#pragma once
// EnemyController: the hub of one enemy. Wires its sibling components
// together, wakes the enemy when the player is noticed (by its platform, or
// by its first damage), switches between chasing and attacking as the mover
// arrives and leaves, freezes the enemy when the player dies or finishes,
// sends it into panic when a tentacle catches it, and hands it over to its
// ragdoll when a death effect asks.
//
// There is no state machine: the enemy's state is which player it holds,
// whether its mover is enabled and running, and its health.
//
// The root object carries, found when created: one EnemyAttacker, a
// Collider, an EnemyAbbilityTarget, a Rigidbody, an EnemyAnimationsController
// and an EnemyMover, plus the CharacterAttacker that the attackers use.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/math.h"

namespace sb {
class Collider;
class Rigidbody;
}  // namespace sb

namespace game {

class Attacker;
class DamageInfo;
class DamageReciever;
class EnemyAbbilityTarget;
class EnemyAnimationsController;
class EnemyAttacker;
class EnemyMover;
class PlayerController;
class RagdollController;

class EnemyController : public sb::Component {
 public:
  // Each time the enemy notices the player (waking has no guard: a second
  // wake raises it again).
  sb::Event<> DetectedPlayer;

  EnemyAnimationsController* AnimationsController() const;
  sb::Rigidbody* Rigidbody() const;
  game::DamageReciever* DamageReciever() const;
  game::EnemyMover* EnemyMover() const;
  game::EnemyAttacker* EnemyAttacker() const;
  PlayerController* Player() const;
  bool HasTarget() const { return static_cast<bool>(_player); }

  // Wakes the enemy: takes the player as target for the attacker and the
  // mover, listens for the player's death and raises DetectedPlayer.
  void OnPlayerDetected(PlayerController* player);
  // The current attacker throws its weapon and is destroyed; newAttacker takes its place.
  void ReplaceAttacker(game::EnemyAttacker* newAttacker);
  // Activates the ragdoll twin unparented, pushes its hips by pushForce (an
  // impulse), stops the mover, deactivates this enemy's object and switches
  // its own physics off.
  void SwitchToRagdoll(sb::Vec3 pushForce);
  // A tentacle caught the enemy: mover off, "Panic", physics off (the body
  // stays simulated, without gravity or collisions, for the tentacle's joint).
  void OnTentacleCatched();

  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<EnemyController>& t);

 private:
  void OnMoveStarted();
  void OnMoveStopped();
  void OnPlayerDestinated();
  void OnDamaged(const DamageInfo& damageInfo);
  void OnDied(Attacker* attacker);
  void OnPlayerDied(Attacker* attacker);
  void OnPlayerFinished();
  void DisablePhysic();

  sb::Ref<RagdollController> _ragdoll;
  sb::Ref<sb::Rigidbody> _rigidbody;
  sb::Ref<sb::Collider> _collider;
  sb::Ref<PlayerController> _player;
  sb::Ref<game::EnemyMover> _enemyMover;
  sb::Ref<EnemyAnimationsController> _animationsController;
  sb::Ref<EnemyAbbilityTarget> _abbilityTarget;
  sb::Ref<game::EnemyAttacker> _enemyAttacker;
  bool _subscribed = false;
};

}  // namespace game
