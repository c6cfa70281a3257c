#pragma once
// PunchEffect: the flash of a landing punch. The particle lives in world
// space from creation on (detached from the model) and switches its object
// off when it comes to rest; each hit frame moves it to the fist and plays it.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class ParticleSystem;
class Transform;
}  // namespace sb

namespace game {

class AnimationEventEmmiter;

class PunchEffect : public sb::Component {
 public:
  // Activates the particle's object at _playPoint and plays it.
  void Play();

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<PunchEffect>& t);

 private:
  void PrepareParticle();

  sb::Ref<sb::ParticleSystem> _particle;
  sb::Ref<AnimationEventEmmiter> _attackEventEmmiter;
  sb::Ref<sb::Transform> _playPoint;
};

}  // namespace game
