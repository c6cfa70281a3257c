#pragma once
// DamageReciever: whatever can be hurt. Rolls each hit within a spread around
// the attacker's Damage, lowers its health, reports every hit on Damaged and
// the fatal one on Died, exactly once in its life.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "game/combat/damage_info.h"

namespace game {

class Attacker;

// Named so listeners can be attached in scene data as well as in code.
using AttackerEvent = sb::Event<Attacker*>;
using DamageInfoEvent = sb::Event<const DamageInfo&>;

class DamageReciever : public sb::Component {
 public:
  // Every hit taken, the fatal one included, before Died.
  DamageInfoEvent Damaged;
  // The fatal hit, once, with its attacker; listeners already read Health 0.
  AttackerEvent Died;

  virtual int Health() const { return health; }
  // Writes the health directly: no events, no death.
  void SetHealth(int value) { health = value; }
  virtual int MaxHealth() const { return maxHealth; }
  // Writes the full health (a harder loop's enemies), without events.
  void SetMaxHealth(int value) { maxHealth = value; }

  // Applies one hit. Ignored once health is 0 or less, or without an attacker.
  virtual void TakeDamage(Attacker* attacker);

  // The roll of one hit: spread S = trunc(changePercent x damage), then
  // trunc(lerp(damage - S, damage + S, r)) for r in [0, 1]. Single precision,
  // truncation toward zero, as the hit itself computes it.
  static int RollDamage(int damage, float changePercent, float r);

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<DamageReciever>& t);

 protected:
  int health = 10;
  // Half-width of the damage spread as a fraction of the attacker's Damage.
  float damageChangePercent = 0.1f;
  // Taken from health when created; derived classes with a creation step of
  // their own call DamageReciever::OnCreate to take it.
  int maxHealth = 10;
};

}  // namespace game
