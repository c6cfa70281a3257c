#pragma once
// AbbilityTarget: a DamageReciever an ability can strike. It knows whether an
// ability has killed it, which rigid body moves it, and how it reacts to an
// ability's hit and to being killed by one. Health 0 alone is not death here:
// only Die marks the target dead.

#include "game/combat/damage_reciever.h"

namespace sb {
class Rigidbody;
}

namespace game {

class Abbility;

class AbbilityTarget : public DamageReciever {
 public:
  // Set per object; nothing in the game orders by it yet.
  int AttackSortOrder() const { return attackSortOrder; }

  // The body that moves the target (pushes, tentacles); may be null.
  virtual sb::Rigidbody* Rigidbody() const = 0;
  // Whether an ability has claimed the target. Nothing claims targets, so
  // this is false unless a concrete target says otherwise.
  virtual bool IsUnderAttack() const { return false; }
  // Whether an ability has killed the target (set by Die).
  virtual bool IsDead() const = 0;
  // One hit from an ability; the ability calls Die when Health is 0 or less after it.
  virtual void TakeAttack(Abbility* abbility) = 0;
  // Killed by an ability: marks the target dead and plays its death.
  virtual void Die(Abbility* abbility) = 0;

  static void Reflect(sb::TypeBuilder<AbbilityTarget>& t);

 protected:
  int attackSortOrder = 0;
};

}  // namespace game
