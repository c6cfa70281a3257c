#pragma once
// ItemAbbilityTarget: a throwable item (crate, barrel) that abilities can
// strike. Its own object carries a Rigidbody, a Collider and an
// ItemDeathEffect, found when the component is created.
//
// A hit that takes the item to exactly 0 health turns its collider into a
// trigger, so a thrown dead item reports what it touches instead of
// bouncing off it. What a kill shows depends on the killer: the tentacles
// arm the item to burst at its first trigger contact, the lasers dissolve it
// at once, the others leave it lying dead.

#include <functional>

#include "game/combat/abbility_target.h"

namespace sb {
class Collider;
}

namespace game {

class DeathEffect;

class ItemAbbilityTarget : public AbbilityTarget {
 public:
  // Empty until a tentacles kill arms it; run at every trigger contact.
  std::function<void()> OnCollided;

  sb::Rigidbody* Rigidbody() const override { return _rigidbody.Get(); }
  sb::Collider* Collider() const { return _collider.Get(); }
  bool IsUnderAttack() const override { return static_cast<bool>(_attackedAbbility); }
  bool IsDead() const override { return _isDead; }
  void TakeAttack(Abbility* abbility) override;
  // Marks the item dead even without an ability (nothing plays then).
  void Die(Abbility* abbility) override;

  void OnCreate() override;
  void OnTriggerEnter(sb::Collider& other) override;

  static void Reflect(sb::TypeBuilder<ItemAbbilityTarget>& t);

 private:
  sb::Ref<DeathEffect> _deathEffect;
  sb::Ref<sb::Rigidbody> _rigidbody;
  sb::Ref<sb::Collider> _collider;
  sb::Ref<Abbility> _attackedAbbility;
  bool _isDead = false;
};

}  // namespace game
