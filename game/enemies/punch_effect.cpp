/*
 * Listens for the model's punch event and answers it by replaying one reused particle at the
 * current position of _playPoint.
 */
#include "game/enemies/punch_effect.h"

#include "engine/core/game_object.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/log.h"
#include "game/player/animation_event_emmiter.h"

namespace game {

void PunchEffect::OnCreate() {
  if (!_particle || !_attackEventEmmiter || !_playPoint) {
    sb::Log::Error("PunchEffect on '" + GetGameObject().Name() + "': _particle, _attackEventEmmiter or _playPoint is not set");
    // Leaving here means no subscription and no detaching, so the punch event then has no effect
    // through this component.
    return;
  }
  PrepareParticle();
  _attackEventEmmiter->Invoked.Add(this, &PunchEffect::Play);
}

void PunchEffect::PrepareParticle() {
  _particle->SetStopAction(sb::ParticleStopAction::Disable);
  _particle->GetTransform().SetParent(nullptr, true);
}

void PunchEffect::Play() {
  if (!_particle || !_playPoint) return;
  // The Disable stop action switches the object off after a finished burst, so it is activated
  // again before playing.
  _particle->GetGameObject().SetActive(true);
  _particle->GetTransform().SetPosition(_playPoint->Position());
  _particle->Play();
}

void PunchEffect::Reflect(sb::TypeBuilder<PunchEffect>& t) {
  t.Field("_particle", &PunchEffect::_particle)
      .Field("_attackEventEmmiter", &PunchEffect::_attackEventEmmiter)
      .Field("_playPoint", &PunchEffect::_playPoint)
      .Method("Play", &PunchEffect::Play);
}

}  // namespace game
