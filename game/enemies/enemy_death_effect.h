#pragma once
// EnemyDeathEffect: the enemy's death, chosen by the kind of the ability
// that killed it, and played once in the enemy's life:
//   tentacles          flung: as soon as the body moves faster than 0.8
//                      units/s the ragdoll takes over with its velocity
//   lasers, fireball   dissolves: the model is detached and dissolves, the
//                      enemy's object is switched off, no ragdoll
//   wings              the ragdoll is blown backwards (_wingsPushPower)
//   fist punch         the ragdoll is knocked away from the fist (_fistPushPower)
// Every death but the tentacles' waiting one happens inside Play.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/combat/death_effect.h"

namespace sb {
class Transform;
}

namespace game {

class DisintegrationEffect;
class EnemyController;

class EnemyDeathEffect : public DeathEffect {
 public:
  // Ignored without an ability, for an ability of no known kind, and once a
  // death has been played.
  void Play(Abbility* abbility) override;
  bool HasPlayed() const { return _played; }

  // The impulses of the ragdoll deaths (exposed for tests and tuning).
  static sb::Vec3 WingsImpulse(sb::Vec3 enemyForward, float power) { return -enemyForward * power; }
  static sb::Vec3 FistImpulse(sb::Vec3 attacker, sb::Vec3 enemy, float power);

  static void Reflect(sb::TypeBuilder<EnemyDeathEffect>& t);

 private:
  sb::Routine PlayTentaclesDeath();
  void PlayLasersDeath();
  void PlayWingsDeath();
  void PlayFistPunchDeath(sb::Transform& attacker);
  bool Check(const char* what, bool ok) const;

  sb::Ref<EnemyController> _enemyController;
  sb::Ref<DisintegrationEffect> _disintegrationEffect;
  float _wingsPushPower = 1000;
  float _fistPushPower = 100;
  // Set by the first death; never cleared.
  bool _played = false;
  sb::RoutineHandle _deathEffect;
};

}  // namespace game
