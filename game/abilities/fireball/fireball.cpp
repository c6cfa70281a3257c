/*
 * Steers one projectile from throw to outcome. SetTarget starts a routine that moves the object
 * every frame and ends in one of two ways: OnDestinated strikes the target, OnFailed lets the
 * fireball drift away. Init has to come before SetTarget, because a target already in range is
 * struck at the routine's first step, with whatever ability and push are set by then.
 */
#include "game/abilities/fireball/fireball.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/abilities/fireball/burn.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target.h"
#include "game/combat/damaged_push_effect.h"

namespace game {

void Fireball::Init(Abbility* abbility, DamagedPushEffect* pushEffect) {
  _abbility.Reset(abbility);
  _pushEffect.Reset(pushEffect);
}

void Fireball::SetTarget(AbbilityTarget* target) {
  _target.Reset(target);
  _flight = StartRoutine(DestinateTarget());
}

bool Fireball::TargetGone() const {
  // A target switched off without dying (fallen off the level) is no
  // longer in the world to be hit.
  return !_target || _target->IsDead() || !_target->GetGameObject().ActiveInHierarchy();
}

sb::Routine Fireball::DestinateTarget() {
  sb::Transform& self = GetTransform();
  if (_target) {
    const sb::Vec3 d = _target->GetTransform().Position() - self.Position();
    // A zero vector has no direction, so a fireball thrown from exactly the target's position
    // keeps the rotation it was created with.
    if (glm::length(d) > 0) self.SetForward(d);
  }
  while (!TargetGone() && glm::distance(self.Position(), _target->GetTransform().Position()) > _distanceToDamage) {
    const sb::Vec3 d = _target->GetTransform().Position() - self.Position();
    const float dt = sb::Time::DeltaTime();
    self.SetPosition(self.Position() + self.Forward() * (_speed * dt));
    // The loop condition keeps the distance above _distanceToDamage here, so with a range of zero
    // or more d has a length and can be normalized.
    const sb::Quat look = sb::LookRotation(glm::normalize(d), sb::Vec3(0, 1, 0));
    // The step is a share of the angle still left, not a fixed rate: with _turnSpeed 6 and a frame
    // of 1/60 s it closes a tenth of the gap. The clamp stops frames longer than 1/6 s from
    // turning past the target.
    self.SetRotation(glm::slerp(self.Rotation(), look, sb::Clamp01(_turnSpeed * dt)));
    co_await sb::Wait::Frame();
  }
  _flight.Clear();
  // The loop ends on arrival or on a lost target, so the test is repeated to tell the two apart.
  if (TargetGone()) OnFailed();
  else OnDestinated();
}

void Fireball::OnDestinated() {
  if (AbbilityTarget* target = _target.Get(); target && !target->IsDead()) {
    target->TakeAttack(_abbility.Get());
    // Health is read after the strike, so a target brought to 0 goes to Die and gets neither the
    // shove nor the burn.
    if (target->Health() <= 0) {
      target->Die(_abbility.Get());
    } else {
      if (_pushEffect) _pushEffect->Push(target);
      SetTargetBurning(*target);
    }
  }
  _target.Reset();
  GetGameObject().SetActive(false);
}

void Fireball::SetTargetBurning(AbbilityTarget& target) {
  // One burn per target: a hit restarts the one it has. A burn that ended
  // this very frame is on its way out and does not count.
  Burn* burn = target.GetGameObject().GetComponent<Burn>();
  if (burn && !burn->IsDestroyPending()) {
    burn->ResetBurn();
    return;
  }
  // The burn sits on the target's object, not on this one, which OnDestinated deactivates as soon
  // as this call returns.
  burn = target.GetGameObject().AddComponent<Burn>();
  burn->Init(_abbility.Get(), &target, _enemyBurnedParticlePrefab.Get(), _burnDamage, _burnDuration, _damageCooldown);
}

void Fireball::OnFailed() {
  _failed = true;
  // Speed-based means that _speed is units per second, not a duration. From (0, 0, 10) facing +z
  // at speed 3, the far point is (0, 0, 100) and the drift takes 30 seconds.
  sb::Transform& self = GetTransform();
  // A drift at the fireball's own speed all the way, not an eased arrival.
  sb::Tweens::Move(self, self.Forward() * kFailedFlightDistance, _speed).SetSpeedBased().SetEase(sb::Ease::Linear);
  if (_particle) _particle->Stop();
}

void Fireball::Reflect(sb::TypeBuilder<Fireball>& t) {
  t.Field("_speed", &Fireball::_speed)
      .Field("_turnSpeed", &Fireball::_turnSpeed)
      .Field("_distanceToDamage", &Fireball::_distanceToDamage)
      .Field("_particle", &Fireball::_particle)
      .Field("_enemyBurnedParticlePrefab", &Fireball::_enemyBurnedParticlePrefab)
      .Field("_burnDamage", &Fireball::_burnDamage)
      .Field("_burnDuration", &Fireball::_burnDuration)
      .Field("_damageCooldown", &Fireball::_damageCooldown)
      .Method("OnFailed", &Fireball::OnFailed)
      .Method("OnDestinated", &Fireball::OnDestinated);
}

}  // namespace game
