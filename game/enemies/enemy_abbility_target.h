#pragma once
// EnemyAbbilityTarget: an enemy's health and what the hero's abilities
// strike. It sits next to the EnemyController, which points it back at
// itself when created. Health 0 alone is not death: only Die with an
// ability marks the enemy dead and plays its death effect.

#include "game/combat/abbility_target.h"

namespace game {

class DeathEffect;
class EnemyController;

class EnemyAbbilityTarget : public AbbilityTarget {
 public:
  // The back-link to the enemy; called by the enemy controller when it is created.
  void Init(EnemyController* enemyController);
  EnemyController* GetEnemyController() const;

  // The enemy controller's body.
  sb::Rigidbody* Rigidbody() const override;
  bool IsUnderAttack() const override { return static_cast<bool>(_attackedAbbility); }
  bool IsDead() const override { return _isDead; }
  // Ignored once dead. A hit from the tentacles that leaves no health sends
  // the enemy into panic, before the tentacle calls Die.
  void TakeAttack(Abbility* abbility) override;
  // Without an ability nothing happens; otherwise marks the enemy dead and
  // plays the death effect (which plays once however often it is asked).
  void Die(Abbility* abbility) override;

  void OnCreate() override;

 private:
  sb::Ref<EnemyController> _enemyController;
  sb::Ref<DeathEffect> _deathEffect;
  sb::Ref<Abbility> _attackedAbbility;
  bool _isDead = false;
};

}  // namespace game
