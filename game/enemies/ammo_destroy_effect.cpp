/*
 * Plays a particle burst at the bullet's position when the bullet raises Collided. OnCreate
 * detaches the effect and subscribes Play, which reuses the same effect object for every hit.
 */
#include "game/enemies/ammo_destroy_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/log.h"
#include "game/enemies/ammo.h"

namespace game {

void AmmoDestroyEffect::OnCreate() {
  if (!_ammo || !_destroyEffect) {
    sb::Log::Error("AmmoDestroyEffect on '" + GetGameObject().Name() + "': _ammo or _destroyEffect is not set");
    return;
  }
  PrepareParticle();
  _ammo->Collided.Add(this, &AmmoDestroyEffect::Play);
}

void AmmoDestroyEffect::PrepareParticle() {
  _destroyEffect->SetStopAction(sb::ParticleStopAction::Disable);
  // Ammo switches its object off before it raises Collided, so an effect still parented to the
  // bullet would be inactive when played.
  _destroyEffect->GetTransform().SetParent(nullptr, true);
}

void AmmoDestroyEffect::Play() {
  if (!_destroyEffect || !_ammo) return;
  // The stop action switched the object off after the previous burst, so each hit has to switch it
  // on again.
  _destroyEffect->GetGameObject().SetActive(true);
  _destroyEffect->GetTransform().SetPosition(_ammo->GetTransform().Position());
  _destroyEffect->Play();
}

void AmmoDestroyEffect::OnDestroy() {
  if (_destroyEffect) sb::Destroy(&_destroyEffect->GetGameObject());
}

void AmmoDestroyEffect::Reflect(sb::TypeBuilder<AmmoDestroyEffect>& t) {
  t.Field("_ammo", &AmmoDestroyEffect::_ammo)
      .Field("_destroyEffect", &AmmoDestroyEffect::_destroyEffect)
      .Method("Play", &AmmoDestroyEffect::Play);
}

}  // namespace game
