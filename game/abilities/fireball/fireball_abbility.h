#pragma once
// FireballAbbility: the hero, standing still, throws homing fireballs.
//
// An attack-loop poke with targets in reach (and no finger on the screen)
// starts an attack: the hero turns to the middle of the targets over
// _turnDuration and the casting flag goes on. From then on each throw of a
// hand in the casting clip starts a volley from that hand: one fireball to
// every target in reach, _castDelay seconds apart, in the finder's order.
// After a volley only targets within _forgetTargetDistance of the ability
// count. The attack ends once no living target is left in that live answer
// (casting flag off), or at once when a finger goes down (MoveStarted);
// fireballs already thrown fly on either way, and a throw the clip still
// makes after a touch still starts a volley at the last targets.
//
// The hand glows come with the template and are moved onto the hero's hand
// anchors; the hero's death stops them and the casting flag (Hide), without
// ending an attack under way, and no further attack starts in this life.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target_finder.h"

namespace sb {
class ParticleSystem;
class Prefab;
class Transform;
}  // namespace sb

namespace game {

class AbbilityTarget;
class DamagedPushEffect;
class FireballAnimationEventsEmmiter;
class FireballPosition;
class PlayerController;

class FireballAbbility : public Abbility {
 public:
  int Damage() const override { return _damage; }
  void Attack(DamageReciever* damageReciever) override;
  void Attack() override;
  void FindPosition() override;
  void Hide() override;
  // The listener of the hero's MoveStarted: ends a running attack at once.
  // The last targets are kept for throws still on their way.
  void StopAttack() override;
  AbbilityKind Kind() const override { return AbbilityKind::Fireball; }

  void LeftHandCast();
  void RightHandCast();
  // One fireball from the hand anchor to the target, unless it is dead.
  void SendFireball(AbbilityTarget* target, sb::Transform* hand);
  // The mean x and z of the targets at the hero's height; the hero's own
  // position when there are none.
  sb::Vec3 GetCenterPoint(const AbbilityTargets& targets) const;
  // Not dead and within _forgetTargetDistance of the ability.
  bool IsTargetActual(AbbilityTarget* target) const;

  bool IsAttackRunning() const { return _attackCoroutine.IsRunning(); }
  // The live target answer of the latest attack; unbound once it ended.
  const AbbilityTargets& Targets() const { return _targets; }

  void OnFirstFrame() override;
  // The glows ride the hero's hands, not this object: they go with it.
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<FireballAbbility>& t);

 private:
  sb::Routine KillTargets();
  sb::Routine Volley(sb::Ref<sb::Transform> hand);
  void StartVolley(sb::Transform* hand);
  bool AnyTargetAlive() const;
  void PlaceGlow(sb::ParticleSystem* glow, sb::Transform* hand);

  int _damage = 10;
  float _forgetTargetDistance = 5;
  float _turnDuration = 0.5f;
  sb::Ref<AbbilityTargetFinder> _targetFinder;
  sb::Ref<sb::Prefab> _fireballPrefab;
  sb::Ref<DamagedPushEffect> _pushEffect;
  sb::Ref<sb::ParticleSystem> _leftHandParticle;
  sb::Ref<sb::ParticleSystem> _rightHandParticle;
  sb::Vec3 _particlesPositionOffset{0};
  sb::Vec3 _particlesRotation{0};
  float _castDelay = 0.1f;

  sb::Ref<PlayerController> _player;
  sb::Ref<FireballPosition> _fireballPosition;
  sb::Ref<FireballAnimationEventsEmmiter> _animationEventsEmmiter;
  sb::RoutineHandle _attackCoroutine;
  AbbilityTargets _targets;
  // The forget filter is the same test every time: once on an answer is enough.
  bool _targetsFiltered = false;
  // Set by Hide: a dead hero starts no more attacks.
  bool _isHidden = false;
};

}  // namespace game
