#pragma once
// WingsAbbility: the hero hovers on a pair of wings, a shadow under him, and
// blows everything in reach away with gusts while he stands.
//
// Hovering -> (a poke with targets in reach, no finger down) -> Turning: the
// hero turns to face the middle of the targets over _rotationSpeed seconds
// -> Beating: the wings' attack flag is on and every beat of their attack
// clip (the clip calls Emmit on _animationEventEmmiter) strikes every target
// in reach: one hit each, Die for those left without health, a shove for
// the rest; the hero's model kicks back and a gust is released -> Hovering,
// once no target of the attack is alive in reach. A finger going down
// (MoveStarted) ends Turning or Beating at once; either way the wings fall
// back into their idle beat in step with the hero's flight.
//
// The hero's death calls Hide(): the hero in "Idle", wings idle, the wings
// shrink to nothing over 0.5 s, and no beat or attack follows in this life.
// The shadow is handed to the hero on the first frame and stays his when
// the wings go.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target_finder.h"

namespace sb {
class ParticleSystem;
class Transform;
}  // namespace sb

namespace game {

class AbbilityTarget;
class AnimationEventEmmiter;
class DamagedPushEffect;
class PlayerController;
class WingsAnimationsController;

class WingsAbbility : public Abbility {
 public:
  // Seconds the ability takes to shrink away in Hide().
  static constexpr float kHideDuration = 0.5f;

  int Damage() const override { return _damage; }
  void Attack(DamageReciever* damageReciever) override;
  void Attack() override;
  void FindPosition() override;
  void Hide() override;
  AbbilityKind Kind() const override { return AbbilityKind::Wings; }

  // Listener of the hero's MoveStarted: ends an attack, wings back to idle.
  void OnMoveStarted();
  // One beat of the wings (listener of the emitter's Invoked).
  void CompleteAttack();
  // Wings idle, cross-faded into the beat of the hero's own animator.
  void PlayWingsIdle();

  // The rotation of Euler angles in radians, applied about z, then x, then y.
  static sb::Quat GustRotation(sb::Vec3 radians);
  // The mean x and z of the targets' positions at the hero's height; the
  // hero's own position when there are none.
  sb::Vec3 GetCenterPoint(const AbbilityTargets& targets) const;

  // An attack sequence has been started and not finished or dropped
  // (Turning or Beating; also after Hide() in the middle of one).
  bool HasAttack() const { return static_cast<bool>(_attackCoroutine.State()); }
  bool IsHidden() const { return _isHidden; }
  WingsAnimationsController* AnimationsController() const { return _animationsController.Get(); }
  sb::ParticleSystem* AttackEffect() const { return _attackEffect.Get(); }
  sb::Transform* Shadow() const { return _shadow.Get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  // The attack stops and the hero goes back to his "Idle" state; the gust
  // out in the world goes with the wings.
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<WingsAbbility>& t);

 private:
  sb::Routine AttackTargets();
  void StopAttack() override;
  void PlaceShadow();
  void PlayKickbackAnimation();
  void PlayAttackEffect();
  float MovementLength() const;
  bool Check(const char* what, bool ok) const;

  int _damage = 10;
  float _rotationSpeed = 0.5f;
  sb::Ref<DamagedPushEffect> _pushEffect;
  sb::Ref<WingsAnimationsController> _animationsController;
  sb::Ref<AnimationEventEmmiter> _animationEventEmmiter;
  sb::Ref<sb::ParticleSystem> _attackEffect;
  sb::Vec3 _positionOffset{0};
  sb::Vec3 _rotationOffset{0};
  sb::Vec3 _kickbackPunchPosition{0};
  sb::Vec3 _kickbackPunchRotation{0};
  float _kickbackDuration = 0.2f;
  sb::Ref<sb::Transform> _shadow;

  sb::Ref<PlayerController> _player;
  sb::Ref<AbbilityTargetFinder> _targetFinder;
  sb::RoutineHandle _attackCoroutine;
  sb::Tween _turn;
  sb::Tween _kickbackMove;
  sb::Tween _kickbackTurn;
  sb::Ref<sb::Transform> _model;
  AbbilityTargets _targets;
  // The latest attack's targets already skip the dead: one filter is enough
  // however many beats the attack lasts.
  bool _targetsFiltered = false;
  // Set by Hide: a dead hero strikes no more.
  bool _isHidden = false;
  // One beat's targets, held as Refs across the hits (a hit can set off
  // deaths and pushes); the storage is reused from beat to beat.
  std::vector<sb::Ref<AbbilityTarget>> _beat;
};

}  // namespace game
