#pragma once
// Abbility: the hero's ability, one instance as a child object of the hero.
// The attack loop pokes it with Attack() at a fixed interval; when and how it
// strikes is the concrete ability's own business. Targets and death effects
// tell abilities apart by Kind().

#include "game/combat/attacker.h"

namespace game {

enum class AbbilityKind { Lasers, Fireball, FistPunch, Tentacles, Wings };

class Abbility : public Attacker {
 public:
  using Attacker::Attack;

  // One poke of the hero's attack loop; an ability still busy with its last
  // attack ignores it.
  virtual void Attack() = 0;
  // Places the freshly created ability on the hero.
  virtual void FindPosition() = 0;
  // Puts the ability away when the hero dies.
  virtual void Hide() = 0;
  // Which of the five abilities this is.
  virtual AbbilityKind Kind() const = 0;

  static void Reflect(sb::TypeBuilder<Abbility>& t);

 private:
  void AttackOnce() { Attack(); }
};

}  // namespace game
