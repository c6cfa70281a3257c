#pragma once
// Stun: an enemy that survived a fist punch stops attacking and moving,
// plays its stun animation and shows a marker over its head. The marker
// goes out after _disableParticleTimeNormalized of the stun; at the end the
// stun flag drops, the mover comes back on (so the chase resumes, or the
// attack at once if the hero is still within reach) and the component
// removes itself.
//
// The fist adds it to the enemy's root object and calls Init once; while one
// runs the fist adds no other, so further hits neither extend nor restart
// it. A death effect that switches the enemy off stops the stun with it and
// leaves the component behind on the inactive object.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class ParticleSystem;
class Prefab;
}  // namespace sb

namespace game {

class EnemyController;

class Stun : public sb::Component {
 public:
  // Starts the stun for `duration` seconds (scaled time) and creates the
  // marker from `particlePrefab` at local position `offset`. The object must
  // carry an EnemyController.
  void Init(float duration, sb::Prefab* particlePrefab, sb::Vec3 offset);
  void ApplyParticle(sb::Prefab* particlePrefab, sb::Vec3 offset);

  float Duration() const { return _duration; }
  sb::ParticleSystem* ParticleInstance() const { return _particleInstance.Get(); }

  static void Reflect(sb::TypeBuilder<Stun>& t);

 private:
  sb::Routine Cooldown();

  sb::Ref<EnemyController> _enemyController;
  sb::Ref<sb::ParticleSystem> _particleInstance;
  float _duration = 0;
  float _disableParticleTimeNormalized = 0.5f;
};

}  // namespace game
