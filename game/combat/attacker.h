#pragma once
// Attacker: whatever deals damage (each hero ability, a burn, a bullet, an
// enemy's fist). A hit asks a DamageReciever to take damage from it.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class DamageReciever;

class Attacker : public sb::Component {
 public:
  // The nominal damage of one hit, before the receiver's roll.
  virtual int Damage() const = 0;
  // Delivers one hit to the receiver (implementations call TakeDamage(this)).
  virtual void Attack(DamageReciever* damageReciever) = 0;
  // Stops whatever attack is under way; nothing to stop by default.
  virtual void StopAttack() {}

  static void Reflect(sb::TypeBuilder<Attacker>& t);
};

}  // namespace game
