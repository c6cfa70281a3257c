#include "game/abilities/fireball/burn.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/log.h"
#include "game/abilities/fireball/burn_mover.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target.h"
#include "game/enemies/enemy_controller.h"

namespace game {

int Burn::TickCount(float duration, float damageCooldown) {
  if (!(damageCooldown > 0) || !(duration > 0)) return 0;
  return static_cast<int>(duration / damageCooldown);
}

void Burn::Init(Abbility* owner, AbbilityTarget* target, const sb::Prefab* burnParticlePrefab, int damage,
                float duration, float damageCooldown) {
  _owner.Reset(owner);
  _target.Reset(target);
  _burnParticlePrefab.Reset(const_cast<sb::Prefab*>(burnParticlePrefab));
  _damage = damage;
  _duration = duration;
  _damageCooldown = damageCooldown;

  if (EnemyController* enemy = GetGameObject().GetComponent<EnemyController>()) {
    _burnMover.Reset(GetGameObject().AddComponent<BurnMover>());
    _burnMover->Init(enemy);
  }
  // The flame comes before the first tick is scheduled: a burn too short
  // for any tick ends at once and must take its flame down with it.
  if (burnParticlePrefab) {
    sb::GameObject* flame = GetScene().Instantiate(*burnParticlePrefab, &GetTransform(), true);
    if (flame) {
      flame->GetTransform().SetLocalPosition(sb::Vec3(0));
      _burnParticleInstance.Reset(flame->GetComponent<sb::ParticleSystem>());
      if (!_burnParticleInstance)
        sb::Log::Error("Burn on '" + GetGameObject().Name() + "': template '" + burnParticlePrefab->Path() +
                       "' has no ParticleSystem on its root");
    }
  }
  StartBurnSequence();
}

void Burn::ResetBurn() {
  if (_burnCoroutine.IsRunning()) StopRoutine(_burnCoroutine);
  StartBurnSequence();
}

void Burn::StartBurnSequence() {
  _burnCoroutine = StartRoutine(BurnTarget());
  // Without a tick to wait for, the sequence has already ended (and cleared
  // the handle it had not been given yet).
  if (!_burnCoroutine.IsRunning()) _burnCoroutine.Clear();
}

void Burn::Attack(DamageReciever* damageReciever) {
  if (damageReciever) damageReciever->TakeDamage(this);
}

sb::Routine Burn::BurnTarget() {
  const int ticks = TickCount(_duration, _damageCooldown);
  for (int i = 0; i < ticks; ++i) {
    co_await sb::Wait::Seconds(_damageCooldown);
    AbbilityTarget* target = _target.Get();
    if (!target) break;
    target->TakeDamage(this);
    if (target->Health() <= 0 && !target->IsDead()) {
      target->Die(_owner.Get());
      break;
    }
  }
  if (_burnParticleInstance) _burnParticleInstance->Stop();
  _burnCoroutine.Clear();
  if (_burnMover) sb::Destroy(_burnMover.Get());
  sb::Destroy(this);
}

void Burn::OnDisable() {
  // Set while a burn sequence is under way: the target's object going off
  // (its death effect) ends the burn for good.
  if (_burnCoroutine.State()) sb::Destroy(this);
}

void Burn::Reflect(sb::TypeBuilder<Burn>& t) {
  t.Field("_damage", &Burn::_damage)
      .Field("_duration", &Burn::_duration)
      .Field("_damageCooldown", &Burn::_damageCooldown)
      .Method("ResetBurn", &Burn::ResetBurn);
}

}  // namespace game
