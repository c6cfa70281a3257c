#include "game/abilities/fist/fist_punch_effect_player.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"

namespace game {

bool FistPunchEffectPlayer::Play(sb::Vec3 position) {
  for (size_t i = 0; i < _particles.size(); ++i) {
    if (!_particles[i] || _particles[i]->IsPlaying()) continue;
    StartRoutine(PlayEffect(i, position));
    return true;
  }
  return false;
}

bool FistPunchEffectPlayer::IsPlaying(size_t index) const {
  sb::ParticleSystem* effect = _particles[index].Get();
  return effect && effect->IsPlaying();
}

sb::Routine FistPunchEffectPlayer::PlayEffect(size_t index, sb::Vec3 position) {
  sb::ParticleSystem* effect = _particles[index].Get();
  sb::Transform& t = effect->GetTransform();
  t.SetLocalRotation(sb::Quat(1, 0, 0, 0));
  // Out in the world the burst stays where the hand landed while the hero
  // walks on.
  t.SetParent(nullptr, true);
  t.SetPosition(position);
  effect->Play();
  // The predicate captures an index, not a Ref: a Ref captured in a wait's
  // predicate was released once too often under this compiler (a
  // use-after-free of its liveness token), so waits keep to plain values.
  co_await sb::Wait::While([this, index] { return IsPlaying(index); });
  if (sb::ParticleSystem* back = _particles[index].Get()) back->GetTransform().SetParent(&GetTransform(), true);
}

void FistPunchEffectPlayer::OnDestroy() {
  for (const sb::Ref<sb::ParticleSystem>& effect : _particles)
    if (effect && effect->GetTransform().Parent() != &GetTransform()) sb::Destroy(&effect->GetGameObject());
}

void FistPunchEffectPlayer::Reflect(sb::TypeBuilder<FistPunchEffectPlayer>& t) {
  t.Field("_particles", &FistPunchEffectPlayer::_particles);
}

}  // namespace game
