#pragma once
// SniperEnemyAttacker: a ranged enemy that shows a laser sight before each
// shot. Once arrived it turns towards the player; while he stands within
// _allowedAngleToShoot of its forward axis it runs its firing animation,
// whose three events drive the sight: aim (sight on, _aimColor), prepare
// (turning stops, _prepareForShootColor), shot (a bullet along the sight as
// it is, sight off, _shotColor). A player who steps aside between prepare
// and shot steps out of the bullet's line.
//
// The sight is a two-point line from the muzzle (the line's own transform)
// along the muzzle's forward axis, as long as the mover's arrival threshold
// at the start of the attack and cut short by the first collider on _layer.
// It first shows _lineShowDelay seconds after the attack starts, in the
// colour it last had. It is placed every frame while it shows, and at once
// when it comes on.

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/curves.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"
#include "game/enemies/enemy_attacker.h"

namespace sb {
class LineRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace sb

namespace game {

class AmmoPool;
class Attacker;
class EnemyAnimationsController;
class EnemyController;
class SniperAnimationEventsEmmiter;

class SniperEnemyAttacker : public EnemyAttacker {
 public:
  // After each shot: for the shot's sound in content.
  sb::Event<> Fired;

  // Keeps the player and his transform.
  void Init(PlayerController* player) override;
  // Sight delay, turning, aim check and sight drawing on; firing animation on.
  void Attack() override;
  // Sight off, idle animation; the loops end.
  void StopAttack() override;
  // Sight off; the rifle becomes a free body.
  void ThrowWeapon() override;

  void OnAimed();
  void OnPrepearedForShoot();
  void OnShot();

  bool IsAttacking() const { return _isAttack; }
  bool IsShooting() const { return _isShooting; }
  bool IsTurning() const { return _lookAtCoroutine.IsRunning(); }
  // The angle to the player measured by the last turning step, degrees.
  float LookAngle() const { return _lookAngle; }
  sb::LineRenderer* Line() const { return _line.Get(); }
  const sb::Gradient& AimColor() const { return _aimColor; }
  const sb::Gradient& PrepareForShootColor() const { return _prepareForShootColor; }
  const sb::Gradient& ShotColor() const { return _shotColor; }

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<SniperEnemyAttacker>& t);

 private:
  sb::Routine EnableLaser();
  sb::Routine LookAtPlayer();
  sb::Routine CheckForAttackAbbility();
  sb::Routine LaserPosition();
  // The sight from the muzzle to what it meets now.
  void PlaceLine();
  void ShowLine(bool shown);
  // Puts one of the sight's colours on the line; in the colour-blind
  // palette the line's PaletteTint gives it the role's colour instead.
  void ShowSightColor(const sb::Gradient& colors, std::string_view role);
  void StopLoops();
  EnemyAnimationsController* Animations();

  sb::Ref<SniperAnimationEventsEmmiter> _eventEmmiter;
  sb::Ref<sb::LineRenderer> _line;
  float _lineShowDelay = 0.5f;  // seconds
  sb::Ref<sb::Rigidbody> _gun;
  sb::LayerMask _layer;
  float _lookAtPlayerSpeed = 7;
  sb::Gradient _aimColor;
  sb::Gradient _prepareForShootColor;
  sb::Gradient _shotColor;
  float _allowedAngleToShoot = 10;  // degrees
  sb::Ref<AmmoPool> _bulletPool;
  // A flash at the muzzle on each shot (may be empty), a child of the rifle.
  sb::Ref<sb::ParticleSystem> _shotEffect;

  sb::Ref<EnemyController> _enemyController;
  sb::Ref<sb::Transform> _playerTransform;
  sb::Ref<EnemyAnimationsController> _animationsController;
  sb::Ref<game::Attacker> _attacker;
  bool _isAttack = false;
  float _lineLength = 0;  // the arrival threshold at the start of the attack
  sb::RaycastHit _hit;
  sb::Ref<sb::Transform> _shootPoint;
  float _lookAngle = 0;
  bool _isShooting = false;
  sb::RoutineHandle _lookAtCoroutine;
  sb::RoutineHandle _enableLaserCoroutine;
  sb::RoutineHandle _checkCoroutine;
  sb::RoutineHandle _laserPositionCoroutine;
};

}  // namespace game
