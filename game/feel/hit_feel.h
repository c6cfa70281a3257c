#pragma once
// HitFeel: the level's one service for the feel of a fight, shared by every
// character's DamageFeedback: a camera shake, a hit-stop and the red
// vignette of a hurt hero. Its numbers are designer data on the level's UI
// prefab; the flashes themselves are the characters' own (DamageFeedback).
//
// Everything here runs on unscaled time, so a hit-stop or a pause does not
// freeze the effects that mark it, and none draws on the game's random
// generator (the same seed plays the same fight with or without them).
//
// Hit-stop: the time scale drops to _hitStopScale for a few frames, then
// goes back to what it was. Whoever sets the scale meanwhile (the pause
// panel, a developer key) takes over: the stop then ends without writing
// the scale back, so a pause stays a pause and a resume stays at full
// speed. Leaving the scene mid-stop restores the scale too (it outlives
// scenes).
//
// With the player's reduce motion (PlayerSettings): no shake, no hit-stop,
// a fainter vignette, softer flashes.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class Image;
}

namespace game {

class HitFeel : public sb::Component {
 public:
  // The level's service: the one made last, as for the hub; null once it
  // is gone (the menu, a test scene without one). No search, so a
  // character's first hit costs nothing.
  static HitFeel* Instance() { return _instance.Get(); }

  // Shakes the camera by up to amplitude metres, fading over _shakeSeconds;
  // a shake on top of one running keeps the stronger, capped at _maxShake.
  void Shake(float amplitude);
  // Slows time to _hitStopScale for seconds of real time; a stop during one
  // lasts until the later end.
  void HitStop(float seconds);
  // The hurt hero's vignette, at strength 0..1 (a share of his health).
  void Hurt(float strength);
  // A kill: a shake of _killShake and a hit-stop of _hitStopSeconds.
  void Kill();
  // A hit big enough to shake the camera by _bigHitShake.
  void BigHit() { Shake(_bigHitShake); }

  // The peak of a hit's flash (1, or _softFlash with reduce motion) and its length.
  float FlashPeak() const;
  float FlashSeconds() const { return _flashSeconds; }
  // This frame's shake, in metres along the camera's right and up.
  sb::Vec2 ShakeOffset() const { return _shakeOffset; }
  bool IsStopping() const { return _stopping; }

  void OnCreate() override { _instance.Reset(this); }
  void OnUpdate() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<HitFeel>& t);

 private:
  void EndStop(bool restore);
  void UpdateShake(float dt);
  void UpdateVignette(float dt);

  float _flashSeconds = 0.12f;
  float _softFlash = 0.35f;        // flash peak with reduce motion
  float _hitStopSeconds = 0.05f;   // a kill's stop, real seconds (3 frames)
  float _killShake = 0.18f;        // metres
  float _bigHitShake = 0.3f;       // metres
  float _hitStopScale = 0.05f;     // above 0, so a pause (scale 0) tells itself apart
  float _shakeSeconds = 0.25f;
  float _shakeFrequency = 24;      // swings a second
  float _maxShake = 0.5f;          // metres
  sb::Ref<sb::Image> _vignette;    // full-screen, transparent in the middle; optional
  float _vignetteAlpha = 0.5f;     // at strength 1
  float _softVignetteAlpha = 0.25f; // the same with reduce motion
  float _vignetteMin = 0.35f;      // the faintest a hurt shows, of the full alpha
  float _vignetteSeconds = 0.45f;

  bool _stopping = false;
  float _stopLeft = 0;
  float _scaleBefore = 1;
  float _shake = 0;        // current amplitude, metres
  float _shakePeak = 0;
  float _shakeTime = 0;
  sb::Vec2 _shakeOffset{0};
  float _vignetteLeft = 0;
  float _vignettePeak = 0;

  static inline sb::Ref<HitFeel> _instance;
};

}  // namespace game
