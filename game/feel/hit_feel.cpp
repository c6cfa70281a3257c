/*
 * Runs three independent effects, each started by a request and run down by OnUpdate. Shake and
 * Hurt only record amplitudes and times, while HitStop writes the global time scale at once. The
 * shake ends up as an offset read through ShakeOffset; the vignette is written straight into its
 * image's alpha.
 */
#include "game/feel/hit_feel.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/ui/player_settings.h"

namespace game {

float HitFeel::FlashPeak() const { return PlayerSettings::ReduceMotionInUse() ? _softFlash : 1.0f; }

void HitFeel::Shake(float amplitude) {
  if (amplitude <= 0 || PlayerSettings::ReduceMotionInUse()) return;
  const float a = std::min(amplitude, _maxShake);
  // Compared with the faded amplitude, not the peak: a 0.3 shake that is down to 0.1 gives way to
  // a new one of 0.18.
  if (a < _shake) return;
  _shake = _shakePeak = a;
}

void HitFeel::HitStop(float seconds) {
  if (seconds <= 0 || PlayerSettings::ReduceMotionInUse()) return;
  if (!_stopping) {
    // Paused, or already slower than a stop: nothing to stop.
    if (sb::Time::TimeScale() <= _hitStopScale) return;
    // Saved only as a stop begins; a request during a stop would otherwise record the slowed scale
    // as the one to restore.
    _scaleBefore = sb::Time::TimeScale();
    _stopping = true;
    _stopLeft = 0;
  }
  sb::Time::SetTimeScale(_hitStopScale);
  _stopLeft = std::max(_stopLeft, seconds);
}

void HitFeel::Hurt(float strength) {
  if (!_vignette) return;
  const float full = PlayerSettings::ReduceMotionInUse() ? _softVignetteAlpha : _vignetteAlpha;
  // Strength 0.4 with a minimum of 0.35 gives 0.35 + 0.65 * 0.4 = 0.61 of the full alpha, so 0.305
  // when full is 0.5.
  const float peak = full * std::clamp(_vignetteMin + (1 - _vignetteMin) * strength, 0.0f, 1.0f);
  // The peak starts no lower than the alpha still showing, so a graze during a strong hit's fade
  // does not dim it suddenly.
  _vignettePeak = std::max(peak, _vignetteLeft > 0 ? _vignettePeak * _vignetteLeft / _vignetteSeconds : 0.0f);
  _vignetteLeft = _vignetteSeconds;
}

void HitFeel::Kill() {
  Shake(_killShake);
  HitStop(_hitStopSeconds);
}

void HitFeel::OnUpdate() {
  const float dt = sb::Time::UnscaledDeltaTime();
  if (_stopping) {
    if (sb::Time::TimeScale() != _hitStopScale) EndStop(false);
    else if ((_stopLeft -= dt) <= 0) EndStop(true);
  }
  UpdateShake(dt);
  UpdateVignette(dt);
}

void HitFeel::OnDisable() {
  if (_stopping) EndStop(true);
  _shake = 0;
  _shakeOffset = sb::Vec2(0);
}

void HitFeel::EndStop(bool restore) {
  _stopping = false;
  // The scale is checked again because OnDisable asks for a restore without looking at who set it
  // last.
  if (restore && sb::Time::TimeScale() == _hitStopScale) sb::Time::SetTimeScale(_scaleBefore);
}

void HitFeel::UpdateShake(float dt) {
  if (_shake <= 0) {
    _shakeOffset = sb::Vec2(0);
    return;
  }
  _shakeTime += dt;
  // Falls in proportion to the peak, so any shake ends after _shakeSeconds: 0.3 over 0.25 seconds
  // loses 0.02 in a 1/60 second frame.
  _shake = std::max(0.0f, _shake - _shakePeak * dt / std::max(_shakeSeconds, 1e-3f));
  // Two swings a little apart in frequency: it jitters without repeating a line.
  const float w = 6.2831853f * _shakeFrequency * _shakeTime;
  _shakeOffset = sb::Vec2(std::sin(w), std::cos(w * 1.37f)) * _shake;
}

void HitFeel::UpdateVignette(float dt) {
  if (!_vignette) return;
  if (_vignetteLeft <= 0) {
    sb::Color c = _vignette->GetColor();
    // Written only while some alpha is left, so an idle vignette is not set again each frame.
    if (c.a != 0) _vignette->SetColor(sb::Color(c.r, c.g, c.b, 0));
    return;
  }
  _vignetteLeft = std::max(0.0f, _vignetteLeft - dt);
  sb::Color c = _vignette->GetColor();
  c.a = _vignettePeak * _vignetteLeft / _vignetteSeconds;
  _vignette->SetColor(c);
}

void HitFeel::Reflect(sb::TypeBuilder<HitFeel>& t) {
  t.Field("_flashSeconds", &HitFeel::_flashSeconds)
      .Field("_softFlash", &HitFeel::_softFlash)
      .Field("_hitStopSeconds", &HitFeel::_hitStopSeconds)
      .Field("_hitStopScale", &HitFeel::_hitStopScale)
      .Field("_killShake", &HitFeel::_killShake)
      .Field("_bigHitShake", &HitFeel::_bigHitShake)
      .Field("_shakeSeconds", &HitFeel::_shakeSeconds)
      .Field("_shakeFrequency", &HitFeel::_shakeFrequency)
      .Field("_maxShake", &HitFeel::_maxShake)
      .Field("_vignette", &HitFeel::_vignette)
      .Field("_vignetteAlpha", &HitFeel::_vignetteAlpha)
      .Field("_softVignetteAlpha", &HitFeel::_softVignetteAlpha)
      .Field("_vignetteMin", &HitFeel::_vignetteMin)
      .Field("_vignetteSeconds", &HitFeel::_vignetteSeconds);
}

}  // namespace game
