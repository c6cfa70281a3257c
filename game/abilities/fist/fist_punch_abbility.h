#pragma once
// FistPunchAbbility: the hero takes the brawler's look and punches whatever
// his finder reaches, walking or standing, without turning.
//
// A poke of the attack loop with targets in reach starts an attack: the
// punch flag goes on and stays on while at least one target of the finder's
// live answer is alive (tested once per frame). The punch clip lands the
// hands; at each landing the punch effect plays at that hand and every
// living target in reach takes one hit. A kill calls Die (an enemy flies
// off as a ragdoll, an item lies dead); a survivor is shoved, with the
// moving push while a finger is on the screen and the standing one
// otherwise, and an enemy is stunned unless it already is.
//
// The hero's death (Hide) or the ability's destruction during an attack
// drops the punch flag and stops the attack for good: the handle stays set
// and every later poke is ignored. A Hide while idle changes nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target_finder.h"

namespace sb {
class Prefab;
}

namespace game {

class AbbilityTarget;
class DamagedPushEffect;
class FistAnimationsEventEmmiter;
class FistPunchEffectPlayer;
class FistPunchPosition;
class PlayerController;

class FistPunchAbbility : public Abbility {
 public:
  int Damage() const override { return _damage; }
  void Attack(DamageReciever* damageReciever) override;
  void Attack() override;
  void FindPosition() override;
  void Hide() override;
  AbbilityKind Kind() const override { return AbbilityKind::FistPunch; }

  // Listeners of the hero model's landing events.
  void OnLeftHandPunched();
  void OnRightHandPunched();
  // One landing: every living target in reach takes a hit.
  void CompleteAttack();
  // Adds a Stun to an enemy that carries none; anything else is left alone.
  void Stun(AbbilityTarget* target);

  bool IsAttacking() const { return _attackCoroutine.IsRunning(); }
  // Hidden or destroyed during an attack: no attack will start again.
  bool IsHidden() const { return _isHidden; }
  float StunDuration() const { return _stunDuration; }
  FistPunchEffectPlayer* PunchEffectPlayer() const { return _punchEffectPlayer.Get(); }

  void OnFirstFrame() override;
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<FistPunchAbbility>& t);

 private:
  sb::Routine KillTargets();
  void StopAttack() override;
  bool AnyTargetAlive() const;

  sb::Ref<AbbilityTargetFinder> _targetFinder;
  sb::Ref<FistPunchEffectPlayer> _punchEffectPlayer;
  sb::Ref<DamagedPushEffect> _pushEffectMoving;
  sb::Ref<DamagedPushEffect> _pushEffectStanding;
  int _damage = 10;
  float _stunDuration = 1.5f;
  sb::Ref<sb::Prefab> _stunParticlePrefab;
  sb::Vec3 _stunParticleOffset{0};

  sb::Ref<PlayerController> _player;
  sb::Ref<FistAnimationsEventEmmiter> _animationsEvents;
  sb::Ref<FistPunchPosition> _fistPunchPosition;
  AbbilityTargets _targets;
  sb::RoutineHandle _attackCoroutine;
  // Stands for the handle that a hide keeps: an attack that starts and ends
  // within one call leaves a finished handle behind too, and that one must
  // not lock the ability.
  bool _isHidden = false;
  // Whether _targets already leaves out the dead.
  bool _deadFiltered = false;
  // One landing's targets, held while their hits run (a hit can switch
  // objects off or destroy them); reused from landing to landing.
  std::vector<sb::Ref<AbbilityTarget>> _landing;
};

}  // namespace game
