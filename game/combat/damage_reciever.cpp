/*
 * Turns an attacker's nominal damage into a random hit and stores the new health before raising
 * the events, so listeners read the health left after the hit.
 */
#include "game/combat/damage_reciever.h"

#include "engine/time/time.h"
#include "game/combat/attacker.h"

namespace game {

int DamageReciever::RollDamage(int damage, float changePercent, float r) {
  // Damage 20 at 0.1 gives a spread of 2, so r 0.75 returns 18 + 4 x 0.75 = 21; damage 5 gives a
  // spread of 0 and no variation.
  const int spread = static_cast<int>(changePercent * static_cast<float>(damage));
  const float low = static_cast<float>(damage - spread);
  const float high = static_cast<float>(damage + spread);
  r = r < 0 ? 0 : (r > 1 ? 1 : r);
  return static_cast<int>(low + (high - low) * r);
}

void DamageReciever::OnCreate() { maxHealth = health; }

void DamageReciever::TakeDamage(Attacker* attacker) {
  if (Health() <= 0) return;
  if (!attacker) return;

  const float r = sb::Random::Value();
  const int rolled = RollDamage(attacker->Damage(), damageChangePercent, r);
  const int left = Health() - rolled;
  if (left <= 0) {
    // Zero is stored before the events, so a nested TakeDamage from a listener finds no health
    // left and returns instead of raising Died again.
    health = 0;
    Damaged.Invoke(DamageInfo(attacker, rolled, r));
    Died.Invoke(attacker);
  } else {
    health = left;
    Damaged.Invoke(DamageInfo(attacker, rolled, r));
  }
}

void DamageReciever::Reflect(sb::TypeBuilder<DamageReciever>& t) {
  t.Field("health", &DamageReciever::health)
      .Field("damageChangePercent", &DamageReciever::damageChangePercent)
      .Field("Damaged", &DamageReciever::Damaged)
      .Field("Died", &DamageReciever::Died)
      .Method("TakeDamage", &DamageReciever::TakeDamage);
}

}  // namespace game
