/*
 * Reuses one particle system for every flash: a coroutine zeroes its local pose, detaches it and
 * waits until it stops, then FetchParticle parents it here again. The pose may be reset only while
 * the particle is a child of this object.
 */
#include "game/abilities/tentacles/tentacle_punch_effect_player.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/log.h"

namespace game {

void TentaclePunchEffectPlayer::Play() {
  if (!_particle) {
    sb::Log::Error("TentaclePunchEffectPlayer on '" + GetGameObject().Name() + "': _particle is empty");
    return;
  }
  // Resetting the local pose of a particle still out in the world would put
  // the new flash at the world's origin.
  if (_playCoroutine.IsRunning()) {
    StopRoutine(_playCoroutine);
    FetchParticle();
  }
  _playCoroutine = StartRoutine(PlayParticle());
  Played.Invoke();
}

sb::Routine TentaclePunchEffectPlayer::PlayParticle() {
  sb::Transform& t = _particle->GetTransform();
  t.SetLocalRotation(sb::Quat(1, 0, 0, 0));
  t.SetLocalPosition(sb::Vec3(0));
  // Detaching keeps the world pose, so it must follow the reset that puts the particle at this
  // object.
  t.SetParent(nullptr, true);
  _particle->Play();
  co_await sb::Wait::While([this] { return _particle && _particle->IsPlaying(); });
  FetchParticle();
}

void TentaclePunchEffectPlayer::FetchParticle() {
  if (_particle) _particle->GetTransform().SetParent(&GetTransform(), false);
}

void TentaclePunchEffectPlayer::OnDestroy() {
  // A detached particle would outlive this object, so it is destroyed by hand; a child goes with
  // its parent.
  if (_particle && _particle->GetTransform().Parent() != &GetTransform()) sb::Destroy(&_particle->GetGameObject());
}

void TentaclePunchEffectPlayer::Reflect(sb::TypeBuilder<TentaclePunchEffectPlayer>& t) {
  t.Field("Played", &TentaclePunchEffectPlayer::Played)
      .Field("_particle", &TentaclePunchEffectPlayer::_particle)
      .Method("Play", &TentaclePunchEffectPlayer::Play);
}

}  // namespace game
