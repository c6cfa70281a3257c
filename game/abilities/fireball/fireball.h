#pragma once
// Fireball: one homing projectile of the fireball ability, made from a
// template per throw.
//
// From SetTarget on it flies along its forward axis at _speed, turning its
// rotation towards the target by _turnSpeed x frame time each frame, and
// hits once it is within _distanceToDamage of the target's position (the
// target's feet, not its surface). A hit strikes with the ability; a target
// that survives is shoved by the push effect and set burning (restarting a
// burn it already has). The fireball's object is then deactivated.
//
// A target that dies (or is gone) first is not hit: the flame stops and the
// fireball drifts at _speed to its far point, 100 units from the world
// origin along its forward axis, and is left there.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class ParticleSystem;
class Prefab;
}  // namespace sb

namespace game {

class Abbility;
class AbbilityTarget;
class DamagedPushEffect;

class Fireball : public sb::Component {
 public:
  // Distance of the far point of a miss from the world origin, units.
  static constexpr float kFailedFlightDistance = 100;

  // The ability credited with the hit and the push effect a survivor gets.
  void Init(Abbility* abbility, DamagedPushEffect* pushEffect);
  // Takes the target and starts flying, in this frame.
  void SetTarget(AbbilityTarget* target);
  // The target died or went away first.
  void OnFailed();
  // Arrived within _distanceToDamage of a living target.
  void OnDestinated();

  AbbilityTarget* Target() const { return _target.Get(); }
  bool IsFlying() const { return _flight.IsRunning(); }
  bool HasFailed() const { return _failed; }
  sb::ParticleSystem* Particle() const { return _particle.Get(); }

  static void Reflect(sb::TypeBuilder<Fireball>& t);

 private:
  sb::Routine DestinateTarget();
  bool TargetGone() const;
  void SetTargetBurning(AbbilityTarget& target);

  float _speed = 3;
  float _turnSpeed = 6;
  float _distanceToDamage = 3;
  sb::Ref<sb::ParticleSystem> _particle;
  sb::Ref<sb::Prefab> _enemyBurnedParticlePrefab;
  int _burnDamage = 3;
  float _burnDuration = 3;
  float _damageCooldown = 1;

  sb::Ref<Abbility> _abbility;
  sb::Ref<AbbilityTarget> _target;
  sb::Ref<DamagedPushEffect> _pushEffect;
  sb::RoutineHandle _flight;
  bool _failed = false;
};

}  // namespace game
