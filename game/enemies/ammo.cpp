#include "game/enemies/ammo.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"

namespace game {

void Ammo::Init(DamageReciever* target, int damage) {
  _target.Reset(target);
  _damage = damage;
  _elapsed = 0;
  _isFlying = true;
  _lastStepFrame = ~uint64_t{0};
  // As a timed sequence would: the first step of the flight runs at once.
  FlyStep();
}

void Ammo::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

void Ammo::OnUpdate() {
  if (_isFlying) FlyStep();
}

void Ammo::FlyStep() {
  // One step a frame, also when Init ran earlier in the same frame's updates.
  const uint64_t frame = sb::Time::FrameCount();
  if (frame == _lastStepFrame) return;
  _lastStepFrame = frame;
  if (_elapsed < _maxLifetime) {
    const float dt = sb::Time::DeltaTime();
    GetTransform().Translate(GetTransform().Forward() * (_speed * dt));
    _elapsed += dt;
    return;
  }
  Spend();
}

void Ammo::OnTriggerEnter(sb::Collider& other) {
  // Zones (platform detectors, the elevator's) are no obstacles: a bullet
  // stopping in mid-air on an invisible box would read as a bug.
  if (!_isFlying || other.IsTrigger()) return;
  DamageReciever* target = _target.Get();
  if (target && &other.GetTransform() == &target->GetTransform()) Attack(target);
  Spend();
  Collided.Invoke();
}

void Ammo::Spend() {
  _isFlying = false;
  GetGameObject().SetActive(false);
  OnDestroyed.Invoke(this);
}

void Ammo::OnDisable() {
  // Switched off from outside (its enemy died with it still parented, a
  // scene change): a flight never resumes on its own.
  _isFlying = false;
}

void Ammo::Reflect(sb::TypeBuilder<Ammo>& t) {
  t.Field("Collided", &Ammo::Collided)
      .Field("_maxLifetime", &Ammo::_maxLifetime)
      .Field("_speed", &Ammo::_speed);
}

}  // namespace game
