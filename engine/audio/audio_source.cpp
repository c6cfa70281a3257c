/*
 * Lets scene objects start and stop sounds and music by handing their settings to the world's
 * AudioSystem, which owns the playing voices. A source keeps only handles: Play adds one, Stop
 * ends them all, and finished ones stay listed until the next Play prunes them. A music track
 * keeps no handle and recognises its music by comparing clips. The Reflect functions bind the
 * fields to content and refuse values out of range.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/data/read_context.h"
#include "engine/data/registry.h"

namespace sb {

void AudioSource::Prune() {
  AudioSystem& audio = GetWorld().GetSystem<AudioSystem>();
  std::erase_if(_voices, [&](AudioVoice v) { return !audio.IsPlaying(v); });
}

bool AudioSource::IsPlaying() const {
  AudioSystem& audio = GetWorld().GetSystem<AudioSystem>();
  return std::any_of(_voices.begin(), _voices.end(), [&](AudioVoice v) { return audio.IsPlaying(v); });
}

void AudioSource::Play() {
  AudioClip* clip = _clip.Get();
  if (!clip) return;
  Prune();
  // The prune has to come first: a loop the system has since ended, say to make room under the
  // voice cap, would otherwise still count as playing and block this start.
  if (_loop && !_voices.empty()) return;
  AudioSystem& audio = GetWorld().GetSystem<AudioSystem>();
  AudioPlayParams p;
  p.volume = _volume;
  p.pitch = audio.SpreadPitch(_pitchSpread);
  p.loop = _loop;
  p.spatial = _spatial;
  p.follow = &GetTransform();
  p.position = GetTransform().Position();
  p.minDistance = _minDistance;
  p.maxDistance = _maxDistance;
  p.unscaled = _unscaled;
  // A refused play gives an empty handle, which is not stored. A one-shot merged into a recent
  // voice of the same clip gives that voice's handle, so one handle can be listed twice; Stop then
  // does nothing the second time.
  if (AudioVoice v = audio.Play(*clip, p)) _voices.push_back(v);
}

void AudioSource::Stop() {
  AudioSystem& audio = GetWorld().GetSystem<AudioSystem>();
  for (AudioVoice v : _voices) audio.Stop(v);
  _voices.clear();
}

void AudioSource::OnEnable() {
  if (_playOnEnable) Play();
}

void AudioSource::OnDisable() {
  if (_loop) Stop();
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("_clip", &AudioSource::_clip)
      .Field("_volume", &AudioSource::_volume)
      .Field("_pitchSpread", &AudioSource::_pitchSpread)
      .Field("_loop", &AudioSource::_loop)
      .Field("_spatial", &AudioSource::_spatial)
      .Field("_minDistance", &AudioSource::_minDistance)
      .Field("_maxDistance", &AudioSource::_maxDistance)
      .Field("_playOnEnable", &AudioSource::_playOnEnable)
      .Field("_unscaled", &AudioSource::_unscaled)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .CustomRead([](AudioSource& s, const Json&, ReadContext& ctx) {
        if (s._volume < 0 || s._volume > 1) return ctx.FailMessage("_volume must be within 0..1");
        // At the limit of 0.5 the pitch ranges over 0.5..1.5, inside the 0.5..2 that
        // AudioSystem::Play clamps to.
        if (s._pitchSpread < 0 || s._pitchSpread > 0.5f) return ctx.FailMessage("_pitchSpread must be within 0..0.5");
        if (s._minDistance < 0 || s._maxDistance <= s._minDistance)
          return ctx.FailMessage("_minDistance must be 0 or more and below _maxDistance");
        return true;
      });
}

void MusicTrack::Play() {
  if (AudioClip* clip = _clip.Get()) GetWorld().GetSystem<AudioSystem>().PlayMusic(*clip, _volume, _fadeSeconds);
}

void MusicTrack::Stop() {
  AudioSystem& audio = GetWorld().GetSystem<AudioSystem>();
  // Another track may have taken over since, and its music is left alone. Music() is null during a
  // fade-out, so a second Stop does not restart the fade.
  if (audio.Music() == _clip.Get()) audio.StopMusic(_fadeSeconds);
}

void MusicTrack::OnEnable() {
  if (_playOnEnable) Play();
}

void MusicTrack::Reflect(TypeBuilder<MusicTrack>& t) {
  t.Field("_clip", &MusicTrack::_clip)
      .Field("_volume", &MusicTrack::_volume)
      .Field("_fadeSeconds", &MusicTrack::_fadeSeconds)
      .Field("_playOnEnable", &MusicTrack::_playOnEnable)
      .Method("Play", &MusicTrack::Play)
      .Method("Stop", &MusicTrack::Stop)
      .CustomRead([](MusicTrack& m, const Json&, ReadContext& ctx) {
        if (m._volume < 0 || m._volume > 1) return ctx.FailMessage("_volume must be within 0..1");
        if (m._fadeSeconds < 0) return ctx.FailMessage("_fadeSeconds must be 0 or more");
        return true;
      });
}

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Add<AudioClip, Asset>("AudioClip");
  registry.Add<AudioSource>("AudioSource");
  registry.Add<MusicTrack>("MusicTrack");
}

}  // namespace sb
