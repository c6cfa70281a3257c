#pragma once
// Burn: the fire a fireball leaves on a target that survived its hit. It is
// an attacker of its own: every _damageCooldown seconds, trunc(_duration /
// _damageCooldown) times, it hits the target for _damage (the target's
// spread applies, and Damaged and Died name the burn). A tick that leaves
// no health kills the target for the ability that owns the burn, so the
// death is the fireball's. When the ticks are used up (or the kill is made)
// the flame stops and stays on the target, and the burn and its panic run
// go; an enemy then resumes its chase.
//
// On an enemy (an EnemyController on the target's object) the burn adds a
// BurnMover: the enemy forgets the hero and runs about in panic. A
// throwable item burns in place: flame and ticks, no panic run.
//
// A second hit restarts the count (ResetBurn): never two burns on one target.
// When the target's object is switched off mid-burn (a death effect) the
// burn goes with no further tick.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/combat/attacker.h"

namespace sb {
class ParticleSystem;
class Prefab;
}  // namespace sb

namespace game {

class Abbility;
class AbbilityTarget;
class BurnMover;

class Burn : public Attacker {
 public:
  // Starts the burn on the target (the burn's own object). burnParticlePrefab:
  // a template with a ParticleSystem on its root, made on the target. Seconds.
  void Init(Abbility* owner, AbbilityTarget* target, const sb::Prefab* burnParticlePrefab, int damage, float duration,
            float damageCooldown);
  // The burn lasts its full count of ticks from now; flame and panic run go on.
  void ResetBurn();

  int Damage() const override { return _damage; }
  void Attack(DamageReciever* damageReciever) override;

  // Ticks a burn of these values deals: duration / cooldown, truncated.
  static int TickCount(float duration, float damageCooldown);

  bool IsBurning() const { return _burnCoroutine.IsRunning(); }
  BurnMover* Mover() const { return _burnMover.Get(); }
  sb::ParticleSystem* Flame() const { return _burnParticleInstance.Get(); }

  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<Burn>& t);

 private:
  sb::Routine BurnTarget();
  void StartBurnSequence();

  int _damage = 1;
  float _duration = 3;
  float _damageCooldown = 1;
  sb::Ref<BurnMover> _burnMover;
  sb::Ref<sb::Prefab> _burnParticlePrefab;
  sb::Ref<Abbility> _owner;
  sb::Ref<AbbilityTarget> _target;
  sb::Ref<sb::ParticleSystem> _burnParticleInstance;
  sb::RoutineHandle _burnCoroutine;
};

}  // namespace game
