#pragma once
// CharacterAttacker: the attacker every enemy carries, holding its damage per
// hit. Melee enemies hit through it; gunners hand its Damage to their bullets.

#include "engine/event/event.h"
#include "game/combat/attacker.h"

namespace game {

class CharacterAttacker : public Attacker {
 public:
  // After every hit, once the receiver's own reports have run.
  sb::Event<> Attacked;

  int Damage() const override { return _damage; }
  // receiver->TakeDamage(this), then Attacked (also when the receiver was dead).
  void Attack(DamageReciever* damageReciever) override;

  static void Reflect(sb::TypeBuilder<CharacterAttacker>& t);

 private:
  int _damage = 20;
};

}  // namespace game
