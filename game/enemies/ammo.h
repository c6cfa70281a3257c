#pragma once
// Ammo: a bullet of the gun enemies and the sniper. Once armed by Init it
// flies straight along its forward axis at _speed for at most _maxLifetime
// seconds and can hurt only its target; whatever solid collider enters its
// trigger first (the target, a wall, a crate) spends it, while trigger zones
// are flown through. Which colliders can enter is the bullet layer's business
// (content/layers.json).
//
// A spent bullet switches its object off and raises OnDestroyed, which hands
// it back to its pool; only a hit also raises Collided (the burst plays).
//
// The flight is stepped from OnUpdate rather than a routine: a routine per
// shot would cost a heap allocation every time a gun fires.

#include "engine/event/event.h"
#include "game/combat/attacker.h"

namespace game {

class Ammo : public Attacker {
 public:
  // The bullet hit something (its target or anything else).
  sb::Event<> Collided;
  // The bullet is spent: hit, or out of lifetime. Its pool listens.
  sb::Event<Ammo*> OnDestroyed;

  // Arms the bullet for target with damage and launches it from where it
  // stands, along its forward axis. A bullet re-armed in flight starts over.
  void Init(DamageReciever* target, int damage);

  int Damage() const override { return _damage; }
  // damageReciever->TakeDamage(this).
  void Attack(DamageReciever* damageReciever) override;

  bool IsFlying() const { return _isFlying; }
  DamageReciever* Target() const { return _target.Get(); }
  float Speed() const { return _speed; }
  float MaxLifetime() const { return _maxLifetime; }

  void OnUpdate() override;
  void OnDisable() override;
  void OnTriggerEnter(sb::Collider& other) override;

  static void Reflect(sb::TypeBuilder<Ammo>& t);

 private:
  void FlyStep();
  void Spend();

  float _maxLifetime = 3;  // seconds
  float _speed = 12;       // units per second
  sb::Ref<DamageReciever> _target;
  int _damage = 0;

  bool _isFlying = false;
  float _elapsed = 0;
  uint64_t _lastStepFrame = ~uint64_t{0};
};

}  // namespace game
