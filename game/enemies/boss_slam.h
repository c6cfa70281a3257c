#pragma once
// BossSlam: a boss's ground attack, on the boss's root beside its
// EnemyController. Once the boss is awake, every _interval seconds it marks
// the ground where the hero stands with a ring (_ring, a flat disc _radius
// wide that stays where it was put while the boss moves) and fills it from
// the centre (_fill) over _telegraphSeconds; then the slam lands and hits
// the hero for _damage if he still stands within _radius of the centre. A
// hero who walks out of the ring while it fills takes nothing.
//
// It holds its fire while the boss is dead or asleep, once the hero has died
// or finished, and puts the ring away when the boss's object goes inactive
// (the death effects hand the boss to its ragdoll that way).

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/math/math.h"
#include "game/combat/attacker.h"

namespace sb {
class GameObject;
}

namespace game {

class EnemyController;

class BossSlam : public Attacker {
 public:
  // A ring starts filling; the slam lands.
  sb::Event<> Telegraphed;
  sb::Event<> Landed;

  int Damage() const override { return _damage; }
  void Attack(DamageReciever* damageReciever) override;

  // Whether a ring is filling now, where, and how full (0 to 1).
  bool IsTelegraphing() const { return _telegraphing; }
  sb::Vec3 RingCentre() const { return _centre; }
  float Radius() const { return _radius; }
  float Progress() const;

  void OnCreate() override;
  void OnDisable() override;
  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<BossSlam>& t);

 private:
  bool CanSlam() const;
  void Begin();
  void Land();
  void ShowRing(bool shown);
  void PlaceRing();

  sb::Ref<EnemyController> _enemyController;
  sb::Ref<sb::GameObject> _ring;
  sb::Ref<sb::GameObject> _fill;
  int _damage = 30;
  float _radius = 2.5f;
  float _telegraphSeconds = 1.0f;
  float _interval = 3.5f;
  float _firstDelay = 1.5f;

  bool _telegraphing = false;
  bool _finished = false;
  bool _wasAwake = false;
  float _timer = 0;
  sb::Vec3 _centre{0};
};

}  // namespace game
