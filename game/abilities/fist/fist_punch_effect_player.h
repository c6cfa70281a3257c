#pragma once
// FistPunchEffectPlayer: a fixed pool of punch effects, children of the
// player. Play takes the first effect that is not playing, sends it into the
// world at the landing hand in the player's orientation and takes it back as
// a child once it has finished. With every effect busy a landing shows none:
// the pool never grows.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class ParticleSystem;
}

namespace game {

class FistPunchEffectPlayer : public sb::Component {
 public:
  // Plays one free effect at the world position `position`; false if every
  // effect of the pool was still playing.
  bool Play(sb::Vec3 position);

  const std::vector<sb::Ref<sb::ParticleSystem>>& Particles() const { return _particles; }

  // Effects still out in the world go with the player.
  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<FistPunchEffectPlayer>& t);

 private:
  sb::Routine PlayEffect(size_t index, sb::Vec3 position);
  bool IsPlaying(size_t index) const;

  std::vector<sb::Ref<sb::ParticleSystem>> _particles;
};

}  // namespace game
