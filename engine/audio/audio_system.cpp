/*
 * Keeps a fixed table of effect voices and a pair of music voices, and mirrors them onto mixer
 * channels when a device is open. A play is placed against the main camera to learn its loudness,
 * competes for a slot on it, then has its level balanced before its channel starts. Once a frame,
 * Run advances the clock, steps voices and music, and balances last, because Balance works from
 * the gains the steps have just set. Handles pair a slot with a generation, so one kept past its
 * voice's end finds nothing.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/detail/mixer.h"
#include "engine/graphics/camera.h"
#include "engine/time/time.h"

namespace sb {

namespace {

// How far a voice at the screen's edge leans to its side; a full 1 would
// leave the other ear silent, which on a phone's speakers reads as a fault.
constexpr float kPanAtScreenEdge = 0.6f;
constexpr float kMinPitch = 0.5f, kMaxPitch = 2.0f;

// The music voices use their own index as channel, so effects start after them: slot 0 is channel
// 2 and slot 31 is channel 33.
int EffectChannel(int slot) { return Audio::kMusicChannels + slot; }

// Balance law with unity at the centre: a sound in the middle is as loud as
// it was made, one to the side loses only on the far ear.
Vec2 PanGains(float gain, float pan) { return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)}; }

}  // namespace

AudioSystem::AudioSystem(World&) {}

// StopAll covers effect slots only, so the music channels are stopped separately.
AudioSystem::~AudioSystem() {
  StopAll();
  for (int i = 0; i < 2; ++i)
    if (_music[i].active) detail::MixerStop(i);
}

float AudioSystem::SpreadPitch(float spread) {
  if (spread <= 0) return 1;
  // xorshift64*: small, fast, and ours alone.
  _random ^= _random >> 12;
  _random ^= _random << 25;
  _random ^= _random >> 27;
  // The shift keeps the top 24 bits, which a float holds exactly, so u stays below 1. With a
  // spread of 0.1, u = 0 gives 0.9 and u = 0.5 gives 1.
  const uint64_t bits = (_random * 0x2545F4914F6CDD1Dull) >> 40;
  const float u = static_cast<float>(bits) / static_cast<float>(1u << 24);  // [0, 1)
  return 1 + spread * (2 * u - 1);
}

AudioSystem::Voice* AudioSystem::Find(AudioVoice voice) {
  if (!voice || voice.slot >= kMaxVoices) return nullptr;
  Voice& v = _voices[voice.slot];
  // Both tests matter: a released slot keeps its generation until it is reused, and a reused one
  // is active under a new generation.
  return v.active && v.generation == voice.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(AudioVoice voice) const {
  return const_cast<AudioSystem*>(this)->Find(voice);
}

bool AudioSystem::IsPlaying(AudioVoice voice) const { return Find(voice) != nullptr; }

float AudioSystem::Loudness(AudioVoice voice) const {
  const Voice* v = Find(voice);
  return v ? v->loudness : 0.0f;
}

Vec2 AudioSystem::Gains(AudioVoice voice) const {
  const Voice* v = Find(voice);
  return v ? v->gains * _bus : Vec2(0);
}

int AudioSystem::VoiceCount() const {
  int n = 0;
  for (const Voice& v : _voices) n += v.active ? 1 : 0;
  return n;
}

void AudioSystem::SetVoiceCap(int cap) {
  // The lower bound of 1 means the loop below runs only with two or more voices active, so it
  // always finds one to release.
  _cap = std::clamp(cap, 1, kMaxVoices);
  // Lowering the cap below what plays cuts the quietest first, as a new play would.
  while (VoiceCount() > _cap) {
    int quietest = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
      const Voice& v = _voices[i];
      if (!v.active) continue;
      if (quietest < 0 || v.loudness < _voices[quietest].loudness ||
          (v.loudness == _voices[quietest].loudness && v.order < _voices[quietest].order))
        quietest = i;
    }
    Release(quietest);
    ++_dropped;
  }
}

// The generation is left in place because Play counts the slot's next one up from it. Releasing an
// idle slot does nothing.
void AudioSystem::Release(int slot) {
  Voice& v = _voices[slot];
  if (!v.active) return;
  detail::MixerStop(EffectChannel(slot));
  v.active = false;
  v.clip.Reset();
  v.follow.Reset();
}

void AudioSystem::Stop(AudioVoice voice) {
  if (Find(voice)) Release(voice.slot);
}

void AudioSystem::StopAll() {
  for (int i = 0; i < kMaxVoices; ++i) Release(i);
}

void AudioSystem::Place(Voice& v) const {
  if (Transform* t = v.follow.Get()) v.params.position = t->Position();
  float falloff = 1, pan = 0;
  const Camera* camera = v.params.spatial ? Camera::Main() : nullptr;
  if (camera) {
    const Transform& eye = camera->GetTransform();
    const float d = glm::length(v.params.position - eye.Position());
    // The upper bound is kept just above the lower so the division below cannot be by zero. With
    // 32 and 70, a voice 51 m away gets 1 - 19/38 = 0.5.
    const float lo = v.params.minDistance, hi = std::max(v.params.maxDistance, lo + 1e-3f);
    falloff = d <= lo ? 1.0f : d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo);
    const Vec3 view = camera->WorldToViewportPoint(v.params.position);
    // In front of the camera, viewport x of 0..1 maps to -1..1. Behind it the projection is no
    // guide, so the voice goes fully to whichever side of the camera it lies on. At the right edge
    // pan is 0.6, giving gains of 0.4 left and 1 right before loudness.
    const float side = view.z > 0 ? (view.x - 0.5f) * 2.0f : (glm::dot(v.params.position - eye.Position(), eye.Right()) >= 0 ? 1.0f : -1.0f);
    pan = std::clamp(side, -1.0f, 1.0f) * kPanAtScreenEdge;
  }
  // Loudness leaves out the player's volume and mute, which enter only the gains, so they do not
  // affect which voice is cut.
  v.loudness = std::clamp(v.params.volume, 0.0f, 1.0f) * falloff;
  v.gains = PanGains(v.loudness, pan) * Audio::EffectsGain();
}

// Has side effects: at the cap it counts a drop whether the new play or an old voice loses, and a
// losing voice is released here. Below the cap a free slot must exist, as the cap is at most
// kMaxVoices.
int AudioSystem::ChooseSlot(float loudness) {
  int free = -1, quietest = -1, count = 0;
  for (int i = 0; i < kMaxVoices; ++i) {
    const Voice& v = _voices[i];
    if (!v.active) {
      if (free < 0) free = i;
      continue;
    }
    ++count;
    if (quietest < 0 || v.loudness < _voices[quietest].loudness ||
        (v.loudness == _voices[quietest].loudness && v.order < _voices[quietest].order))
      quietest = i;
  }
  if (count < _cap) return free;
  ++_dropped;
  if (quietest < 0 || loudness < _voices[quietest].loudness) return -1;
  Release(quietest);
  return quietest;
}

AudioVoice AudioSystem::Play(AudioClip& clip, const AudioPlayParams& params) {
  if (clip.Samples().empty()) return {};
  if (!params.loop) {
    for (int i = 0; i < kMaxVoices; ++i) {
      Voice& v = _voices[i];
      // The clock moves only in Run, so plays within one frame are 0 seconds apart and merge. The
      // merged play's pitch and position are ignored; only its volume can count.
      if (!v.active || v.params.loop || v.clip.Get() != &clip || _clock - v.startedAt >= kSameClipSeconds) continue;
      v.params.volume = std::max(v.params.volume, params.volume);
      Place(v);
      Balance(0);
      return AudioVoice{static_cast<uint16_t>(i), v.generation};
    }
  }
  // Placed outside the table first, so a play that turns out too quiet disturbs no slot.
  Voice probe;
  probe.params = params;
  probe.params.pitch = std::clamp(params.pitch, kMinPitch, kMaxPitch);
  probe.follow.Reset(params.follow);
  Place(probe);
  const int slot = ChooseSlot(probe.loudness);
  if (slot < 0) return {};
  Voice& v = _voices[slot];
  // Read before the move below overwrites the slot. It wraps from 65535 to 1, since 0 marks an
  // empty handle.
  const uint16_t generation = static_cast<uint16_t>(v.generation == UINT16_MAX ? 1 : v.generation + 1);
  v = std::move(probe);
  v.clip.Reset(&clip);
  v.generation = generation;
  v.active = true;
  v.held = false;
  v.order = ++_order;
  v.startedAt = _clock;
  v.remaining = clip.Length() / v.params.pitch;
  // Balanced before the channel starts, so the first buffer already has its final level and the
  // other voices have made room.
  Balance(0);
  StartOnDevice(slot);
  return AudioVoice{static_cast<uint16_t>(slot), generation};
}

void AudioSystem::StartOnDevice(int slot) {
  Voice& v = _voices[slot];
  AudioClip* clip = v.clip.Get();
  if (!clip || !Audio::IsOpen()) return;
  // Pitches are kept to whole percents so a spread of repeats shares a few
  // converted copies instead of making one per play.
  const int percent = static_cast<int>(std::lround(v.params.pitch * 100));
  // A pitch of 1.034 asks for the 103 percent copy. Without a chunk the voice still holds its slot
  // and runs out its time.
  const detail::DeviceChunk* chunk = clip->ChunkFor(percent);
  if (!chunk) return;
  detail::MixerSetGains(EffectChannel(slot), v.gains.x * _bus, v.gains.y * _bus);
  detail::MixerPlay(EffectChannel(slot), *chunk, v.params.loop);
}

void AudioSystem::StepVoices(float seconds, bool hold) {
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = _voices[i];
    if (!v.active) continue;
    if (!v.clip) {
      Release(i);
      continue;
    }
    const bool held = hold && !v.params.unscaled;
    // The mixer is told only when the state changes. A voice started during a pause begins unheld,
    // so the next step pauses it.
    if (held != v.held) {
      detail::MixerPause(EffectChannel(i), held);
      v.held = held;
    }
    if (!held && !v.params.loop) {
      v.remaining -= seconds;
      if (v.remaining <= 0) {
        Release(i);
        continue;
      }
    }
    // Held voices are placed too, so their gains are current when they resume.
    Place(v);
  }
}

void AudioSystem::Balance(float seconds) {
  // Sums the worst case, as if all peaks met at once on each voice's louder side. Two voices at
  // gain 0.8 with peak 1 demand 1.6, so fit is 0.625. Held voices make no sound and are left out.
  float demand = 0;
  for (const Voice& v : _voices)
    if (v.active && !v.held)
      if (const AudioClip* c = v.clip.Get()) demand += std::max(v.gains.x, v.gains.y) * c->Peak();
  for (const MusicVoice& m : _music)
    if (m.active && !m.held)
      if (const AudioClip* c = m.clip.Get()) demand += Audio::MusicGain() * m.gain * c->Peak();
  const float fit = demand > 1 ? 1 / demand : 1.0f;
  // Down at once, so a new loud voice does not clip its first buffers; up
  // slowly, so the quiet ones do not pump back the moment a loud one ends.
  constexpr float kRecoverSeconds = 0.25f;
  // With seconds at 0, as when a play starts, the bus can only fall. A 0.05 s step may raise it by
  // 0.2.
  _bus = fit < _bus ? fit : std::min(fit, _bus + seconds / kRecoverSeconds);
  for (int i = 0; i < kMaxVoices; ++i)
    if (_voices[i].active) detail::MixerSetGains(EffectChannel(i), _voices[i].gains.x * _bus, _voices[i].gains.y * _bus);
  for (int i = 0; i < 2; ++i)
    if (_music[i].active) {
      const float g = Audio::MusicGain() * _music[i].gain * _bus;
      detail::MixerSetGains(i, g, g);
    }
}

void AudioSystem::PlayMusic(AudioClip& clip, float volume, float fadeSeconds) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  fadeSeconds = std::max(fadeSeconds, 0.0f);
  MusicVoice& now = _music[_current];
  // A track already fading out does not match, so asking for it again starts it afresh on the
  // other voice.
  if (now.active && now.clip.Get() == &clip && !now.stopWhenSilent) {
    now.target = volume;
    // Going from 0.5 to 0.2 over 1.5 s gives 0.2 per second. Without a fade the huge rate reaches
    // the target at the next step that is not held.
    now.rate = fadeSeconds > 0 ? std::fabs(volume - now.gain) / fadeSeconds : 1e9f;
    return;
  }
  if (now.active) {
    now.target = 0;
    now.rate = fadeSeconds > 0 ? now.gain / fadeSeconds : 1e9f;
    now.stopWhenSilent = true;
  }
  _current = 1 - _current;
  MusicVoice& next = _music[_current];
  // The other voice may still be fading out from an earlier change; it is cut, since there are
  // only two.
  if (next.active) detail::MixerStop(_current);
  next = MusicVoice{};
  next.clip.Reset(&clip);
  next.active = true;
  next.gain = fadeSeconds > 0 ? 0.0f : volume;
  next.target = volume;
  next.rate = fadeSeconds > 0 ? volume / fadeSeconds : 1e9f;
  Balance(0);
  if (Audio::IsOpen())
    if (const detail::DeviceChunk* chunk = clip.ChunkFor(100)) {
      const float g = Audio::MusicGain() * next.gain * _bus;
      detail::MixerSetGains(_current, g, g);
      detail::MixerPlay(_current, *chunk, true);
    }
}

void AudioSystem::StopMusic(float fadeSeconds) {
  MusicVoice& now = _music[_current];
  if (!now.active) return;
  now.target = 0;
  now.rate = fadeSeconds > 0 ? now.gain / fadeSeconds : 1e9f;
  now.stopWhenSilent = true;
}

const AudioClip* AudioSystem::Music() const {
  const MusicVoice& now = _music[_current];
  // A track told to stop no longer counts as playing, though it may still be heard fading.
  return now.active && !now.stopWhenSilent ? now.clip.Get() : nullptr;
}

float AudioSystem::MusicGain() const {
  const MusicVoice& now = _music[_current];
  return now.active && !now.stopWhenSilent ? now.gain : 0.0f;
}

void AudioSystem::StepMusic(float seconds, bool hold) {
  for (int i = 0; i < 2; ++i) {
    MusicVoice& m = _music[i];
    if (!m.active) continue;
    if (!m.clip) {
      detail::MixerStop(i);
      m = MusicVoice{};
      continue;
    }
    if (hold != m.held) {
      detail::MixerPause(i, hold);
      m.held = hold;
    }
    if (!hold) {
      const float step = m.rate * seconds;
      m.gain = m.gain < m.target ? std::min(m.target, m.gain + step) : std::max(m.target, m.gain - step);
      // The flag separates a track fading to its end from one merely set to volume 0, which keeps
      // running silently.
      if (m.stopWhenSilent && m.gain <= 0) {
        detail::MixerStop(i);
        m = MusicVoice{};
        continue;
      }
    }
  }
}

void AudioSystem::Run(Phase phase, float) {
  if (phase != Phase::AfterLateUpdate) return;
  // Only a stopped time scale holds sound. In slow motion voices still count down in unscaled
  // time, matching the device, which plays at normal speed.
  const bool hold = Time::TimeScale() <= 0;
  const float seconds = Time::UnscaledDeltaTime();
  _clock += seconds;
  StepVoices(seconds, hold);
  StepMusic(seconds, hold);
  Balance(seconds);
}

}  // namespace sb
