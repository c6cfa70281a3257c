#pragma once
// TentaclePunchEffectPlayer: the flash of a tentacle's strike. Its object is
// the point where the flash goes off; the particle waits there as a child
// and is let go into the world while it plays, so it stays where the strike
// landed while the tentacle moves on.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace sb {
class ParticleSystem;
}

namespace game {

class TentaclePunchEffectPlayer : public sb::Component {
 public:
  // Each strike's flash as it starts (content binds the strike's sound here).
  sb::Event<> Played;

  // Plays the flash at this object's pose. A flash still playing from the
  // last strike is cut short and fetched back first.
  void Play();

  sb::ParticleSystem* Particle() const { return _particle.Get(); }
  bool IsPlaying() const { return _playCoroutine.IsRunning(); }

  // The particle may be out in the world; it goes with its player.
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<TentaclePunchEffectPlayer>& t);

 private:
  sb::Routine PlayParticle();
  void FetchParticle();

  sb::Ref<sb::ParticleSystem> _particle;
  sb::RoutineHandle _playCoroutine;
};

}  // namespace game
