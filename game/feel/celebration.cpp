/*
 * Runs a particle and scale effect, either called directly or through the hub's PlayerFinished,
 * which is listened to only between enable and disable. Repeated plays share one rest scale and
 * one tween.
 */
#include "game/feel/celebration.h"

#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/tween/tween.h"
#include "game/ui/player_settings.h"
#include "game/flow/game_events_holder.h"

namespace game {

// Without a hub _listening stays false, so the next enable tries again.
void Celebration::OnEnable() {
  if (!_onPlayerFinished || _listening) return;
  if (GameEventsHolder* hub = GameEventsHolder::Instance()) {
    hub->PlayerFinished.Add(this, &Celebration::Play);
    _listening = true;
  }
}

void Celebration::OnDisable() {
  // _listening decides, not _onPlayerFinished: a flag changed while enabled still leaves the
  // listener removed.
  if (!_listening) return;
  if (GameEventsHolder* hub = GameEventsHolder::Instance()) hub->PlayerFinished.Remove(this, &Celebration::Play);
  _listening = false;
}

void Celebration::Play() {
  ++_plays;
  const bool calm = PlayerSettings::ReduceMotionInUse();
  for (const sb::Ref<sb::ParticleSystem>& burst : _bursts) {
    if (!burst) continue;
    if (calm) burst->Emit(_softCount);
    else burst->Play();
  }
  if (_punch && !calm) {
    // A second play restarts the jump from the rest scale rather than from mid-swing.
    if (!_restTaken) _restScale = _punch->LocalScale(), _restTaken = true;
    // Kill comes before the scale is put back, so the old swing cannot write over it. A rest scale
    // of 2 with _punchScale 0.3 gives a punch of 0.6.
    _punchTween.Kill();
    _punch->SetLocalScale(_restScale);
    _punchTween = sb::Tweens::PunchScale(*_punch, _restScale * _punchScale, _punchSeconds, 6, 0.6f).SetUpdate(true);
  }
}

void Celebration::Reflect(sb::TypeBuilder<Celebration>& t) {
  t.Field("_bursts", &Celebration::_bursts)
      .Field("_punch", &Celebration::_punch)
      .Field("_punchScale", &Celebration::_punchScale)
      .Field("_punchSeconds", &Celebration::_punchSeconds)
      .Field("_softCount", &Celebration::_softCount)
      .Field("_onPlayerFinished", &Celebration::_onPlayerFinished)
      .Method("Play", &Celebration::Play);
}

}  // namespace game
