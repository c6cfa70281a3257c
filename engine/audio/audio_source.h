#pragma once
// AudioSource: plays one clip from its object's place. Content binds its
// Play and Stop to events (a Damaged plays the hurt sound), so no game code
// names a sound.
//
//   Play   a one-shot starts a new voice each time, overlapping the ones
//          still ringing (rapid hits stay audible, the voice cap decides);
//          a loop starts only if it is not playing already.
//   Stop   ends every voice of this source at once.
// Each play is pitched by a random 1 +- _pitchSpread so repeats don't grate.
// The voices follow the object while it lives. One-shots ring out when the
// object is switched off or destroyed (a death or a break is heard to its
// end); loops stop with it.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace sb {

template <class T>
class TypeBuilder;

class AudioSource : public Component {
 public:
  void Play();
  void Stop();
  bool IsPlaying() const;

  AudioClip* Clip() const { return _clip.Get(); }
  void SetClip(AudioClip* clip) { _clip.Reset(clip); }
  float Volume() const { return _volume; }
  void SetVolume(float volume) { _volume = volume; }
  void SetLoop(bool loop) { _loop = loop; }
  void SetPitchSpread(float spread) { _pitchSpread = spread; }
  void SetSpatial(bool spatial) { _spatial = spatial; }
  void SetUnscaled(bool unscaled) { _unscaled = unscaled; }
  // The voices this source started that still play.
  const std::vector<AudioVoice>& Voices() const { return _voices; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  void Prune();

  Ref<AudioClip> _clip;
  float _volume = 1;
  float _pitchSpread = 0;  // fraction of the pitch, 0..0.5
  bool _loop = false;
  bool _spatial = true;
  float _minDistance = AudioPlayParams{}.minDistance;
  float _maxDistance = AudioPlayParams{}.maxDistance;
  bool _playOnEnable = false;
  bool _unscaled = false;  // plays at time scale 0 (UI sounds)
  std::vector<AudioVoice> _voices;
};

// MusicTrack: the scene's music. Playing it cross-fades from whatever
// track played before (the previous scene's too) over _fadeSeconds; a
// scene without a track keeps the music it was given.
class MusicTrack : public Component {
 public:
  void Play();
  // Fades the music out (a run's end, before its stinger).
  void Stop();

  void OnEnable() override;

  static void Reflect(TypeBuilder<MusicTrack>& t);

 private:
  Ref<AudioClip> _clip;
  float _volume = 0.5f;
  float _fadeSeconds = 1.5f;
  bool _playOnEnable = true;
};

}  // namespace sb
