#pragma once
// DamageInfo: one hit as its receiver reports it. Immutable, made per hit.

namespace game {

class Attacker;

class DamageInfo {
 public:
  DamageInfo(Attacker* attacker, int damage, float damageOffset)
      : _attacker(attacker), _damage(damage), _damageOffset(damageOffset) {}

  // Who hit; valid for the duration of the report.
  Attacker* GetAttacker() const { return _attacker; }
  // The rolled damage of this hit; not cut down to the health that was left.
  int Damage() const { return _damage; }
  // Where the roll fell within the spread: 0 the lowest damage, 1 the highest.
  float DamageOffset() const { return _damageOffset; }

 private:
  Attacker* _attacker;
  int _damage;
  float _damageOffset;
};

}  // namespace game
