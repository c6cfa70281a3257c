#pragma once
// AmmoDestroyEffect: the burst where a bullet hits something. The burst
// lives in world space from creation on (detached from the bullet, so it
// stays where the hit was while the bullet goes back to its pool) and
// switches its object off when it comes to rest. No burst when a bullet
// simply runs out of lifetime.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class ParticleSystem;
}

namespace game {

class Ammo;

class AmmoDestroyEffect : public sb::Component {
 public:
  // Activates the burst at the bullet's position and plays it.
  void Play();

  void OnCreate() override;
  // The detached burst goes with its bullet (a full pool destroys bullets).
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<AmmoDestroyEffect>& t);

 private:
  void PrepareParticle();

  sb::Ref<Ammo> _ammo;
  sb::Ref<sb::ParticleSystem> _destroyEffect;
};

}  // namespace game
