#pragma once
// BigGunEnemyAttacker: a gun enemy. Once arrived it turns on the spot towards
// the player and runs its firing animation; each hit frame of that animation
// (the model's AnimationEventEmmiter) fires one bullet from the muzzle,
// aimed level at where the player stands at that moment. The bullets take
// the damage of the enemy's CharacterAttacker. On death or disarming the gun
// is thrown away as a free rigid body.

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "game/enemies/enemy_attacker.h"

namespace sb {
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace sb

namespace game {

class Ammo;
class AmmoPool;
class AnimationEventEmmiter;
class Attacker;
class EnemyAnimationsController;
class EnemyController;

class BigGunEnemyAttacker : public EnemyAttacker {
 public:
  // After each shot (a fan counts once): for the shot's sound in content.
  // It goes with the attacker, so a disarmed enemy's punches never raise it.
  sb::Event<> Fired;

  // Keeps the player and his transform.
  void Init(PlayerController* player) override;
  // Turning on, attack flag on (the firing animation).
  void Attack() override;
  // Turning ends at its next frame; idle animation.
  void StopAttack() override;
  // The gun becomes a free body, pushed away from in front of the enemy.
  void ThrowWeapon() override;
  // One hit frame of the firing animation.
  virtual void Shoot();

  bool IsAttacking() const { return _isAttack; }

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<BigGunEnemyAttacker>& t);

 protected:
  // The bullet's damage and target: the player's receiver, the enemy's damage.
  void Launch(Ammo& ammo);
  // Flashes the optional muzzle effect and raises Fired.
  void ReportShot();

  sb::Ref<AnimationEventEmmiter> _punchEventEmmiter;
  sb::Ref<sb::Transform> _ammoSpawnPoint;
  sb::Ref<AmmoPool> _ammoPool;
  sb::Ref<sb::Rigidbody> _gun;
  float _lookAtPlayerSpeed = 7;
  // Not a field of the shot itself: a flash at the muzzle on each shot, a
  // child of the gun so it goes quiet once the gun is thrown.
  sb::Ref<sb::ParticleSystem> _shotEffect;

  sb::Ref<EnemyController> _enemyController;
  sb::Ref<EnemyAnimationsController> _animationsController;
  sb::Ref<game::Attacker> _attacker;
  sb::Ref<sb::Transform> _playerTransform;
  bool _isAttack = false;

 private:
  sb::Routine LookAtPlayer();
  sb::RoutineHandle _lookAtCoroutine;
};

}  // namespace game
