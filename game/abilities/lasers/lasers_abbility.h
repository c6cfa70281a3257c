#pragma once
// LasersAbbility: the hero burns enemies with a laser beam while he stands.
//
// An attack-loop poke with targets in reach (and no finger on the screen)
// starts an attack: the laser flag goes on, the aim rig fades in over
// _rigSwitchDuration and the beam shows. The attack then goes through the
// targets in passes. Each pass takes a fresh answer of the finder, ordered
// by distance from the ability (nearest first, ties in the finder's order),
// and for each target in turn turns the hero towards it (0.5 s) and lets the
// rig's root target follow it, until it dies or walks farther than
// _forgetTargetDistance. A pass that finds no such target ends the attack;
// so does a finger going down (MoveStarted), at once.
//
// The beam does not aim at the chosen target: it points where the twisted
// body points and hurts whatever target it crosses.
//
// The hero's death calls Hide(): beam off, rig weight 0, and no further
// attack starts in this life, whether or not one was under way.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target_finder.h"

namespace sb {
class Transform;
class TwistChainConstraint;
}  // namespace sb

namespace game {

class AbbilityTarget;
class Laser;
class PlayerController;

class LasersAbbility : public Abbility {
 public:
  // Seconds the hero takes to turn to a new focus.
  static constexpr float kTurnDuration = 0.5f;

  int Damage() const override { return _damage; }
  void Attack(DamageReciever* damageReciever) override;
  void Attack() override;
  void FindPosition() override;
  void Hide() override;
  AbbilityKind Kind() const override { return AbbilityKind::Lasers; }

  void ShowLasers();
  void HideLasers();
  void EnableLaserAttack();
  void DisableLaserAttack();
  // Not dead (and not destroyed) and within _forgetTargetDistance of the ability.
  bool IsTargetActual(AbbilityTarget* target) const;

  bool IsAttacking() const { return _isAttacking; }
  bool IsAttackRunning() const { return _attackCoroutine.IsRunning(); }
  AbbilityTarget* FocusedTarget() const { return _focused.Get(); }
  sb::Vec3 TargetPosition() const { return _targetPosition; }
  game::Laser* GetLaser() const { return _laser.Get(); }

  void OnCreate() override;
  void OnFirstFrame() override;
  // Rig weight back to 0 and the hero's common looks.
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<LasersAbbility>& t);

 private:
  sb::Routine SingleShot();
  // Turns the rig's root target after the focus while it stays actual.
  sb::Routine Follow();
  sb::Routine FadeRig(float to);
  bool IsActual(const sb::Ref<AbbilityTarget>& target) const { return target && IsTargetActual(target.Get()); }
  void SetRigWeight(float weight);
  float RigWeight() const;

  sb::Ref<game::Laser> _laser;
  sb::Ref<AbbilityTargetFinder> _targetFinder;
  int _damage = 10;
  float _targetFollowAccurancy = 8;
  float _forgetTargetDistance = 8;
  float _rigSwitchDuration = 1;

  sb::Ref<PlayerController> _player;
  sb::Ref<sb::TwistChainConstraint> _rigConstraint;
  sb::Ref<sb::Transform> _rigTarget;
  sb::RoutineHandle _attackCoroutine;
  sb::RoutineHandle _rigStateChangeCoroutine;
  sb::RoutineHandle _followCoroutine;
  sb::Vec3 _targetPosition{0};
  AbbilityTargets _targets;
  sb::Ref<AbbilityTarget> _focused;
  bool _isAttacking = false;
  // Set by Hide: a dead hero fires no more, whether or not he was firing.
  bool _isHidden = false;
  // The ordered snapshot of the current pass, kept here so its storage is
  // reused from pass to pass.
  std::vector<sb::Ref<AbbilityTarget>> _pass;
  std::vector<std::pair<float, size_t>> _order;
};

}  // namespace game
