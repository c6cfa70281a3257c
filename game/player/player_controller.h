#pragma once
// PlayerController: the hero. Runs the attack loop that pokes the picked
// ability every _attackUpdatePerSeconds from the start of the gameplay,
// handles the hero's own death, and passes looks and animation flags through
// for the abilities. Also says whether a finger is on the screen (IsMoving),
// which most abilities consult before they strike.
//
// The hero's object carries PlayerMove, PlayerAnimationsController,
// MeshChanger and DamageReciever; the controller finds them when created.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class NavAgent;
class TwistChainConstraint;
}

namespace game {

class Abbility;
class Attacker;
class DamageReciever;
class MeshChanger;
class PlayerAnimationsController;
class PlayerMove;

class PlayerController : public sb::Component {
 public:
  // The hero's navigation agent (the elevator switches it off for the ride).
  sb::NavAgent* PathAgent() const { return _pathAgent.Get(); }
  // The aim rig of the head (the lasers turn it).
  sb::TwistChainConstraint* TwistChainConstraint() const { return _twistChainConstraint.Get(); }
  PlayerAnimationsController* AnimationsController() const { return _animationsController.Get(); }
  game::DamageReciever* DamageReciever() const { return _damageReciever.Get(); }
  game::PlayerMove* PlayerMove() const { return _playerMove.Get(); }
  game::MeshChanger* MeshChanger() const { return _meshChanger.Get(); }
  Abbility* GetAbbility() const { return _abbility.Get(); }

  // True from the moment a finger touches the screen until it is lifted:
  // the player is steering, which is not to say the hero moves.
  bool IsMoving() const { return _isMoving; }
  void SetIsMoving(bool moving) { _isMoving = moving; }

  void SetAbbility(Abbility* abbility);
  // Starts a new attack loop and keeps its handle; a loop already running is
  // not stopped, so callers stop it first (DisableAttack).
  void EnableAttack();
  // Stops the loop whose handle is kept, if any.
  void DisableAttack();
  // One call of the ability's Attack(), if an ability is set.
  void Attack();
  // The hero's death: steering off, ability hidden, death animation. The
  // attack loop keeps running into the hidden ability.
  void Die(Attacker* attacker);

  void Fly();
  void Walk();
  void PlayLaser();
  void StopPlayLaser();
  void PlayPunch();
  void StopPlayPunch();
  void PlayFireballCast();
  void StopPlayFireballCast();

  // Looks: a mesh set and the weights of the three attack layers.
  void CommonSkin();
  void LaserManSkin();
  void VarnokSkin();
  void FireballCasterSkin();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateUpdate() override;

  static void Reflect(sb::TypeBuilder<PlayerController>& t);

 private:
  sb::Routine AttackWhileStanding();
  void SetAttackLayers(float melee, float laser, float fireball);

  sb::Ref<sb::TwistChainConstraint> _twistChainConstraint;
  // Seconds between two calls of the ability; read when a loop starts.
  float _attackUpdatePerSeconds = 0.5f;
  sb::Ref<sb::NavAgent> _pathAgent;
  sb::Ref<game::PlayerMove> _playerMove;
  sb::Ref<PlayerAnimationsController> _animationsController;
  sb::Ref<game::DamageReciever> _damageReciever;
  sb::Ref<game::MeshChanger> _meshChanger;
  sb::Ref<Abbility> _abbility;
  sb::RoutineHandle _attackCoroutine;
  bool _isMoving = false;
};

}  // namespace game
