#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/services/sdl_library.h"
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_system.h"
#include "engine/audio/detail/mixer.h"

namespace sb {

namespace {

// SDL_mixer is loaded the first time a device opens, not with the program
// (and SDL with it, engine/services/sdl_library.h):
// it brings the decoders of every format it knows (MIDI synthesis, MP3,
// FLAC, Opus, trackers) and their own libraries, sixteen of them, which a
// headless run (tests, the autopilot, benchmarks) would map and relocate at
// every start for a device it never opens. The game plays WAV clips it
// decodes itself, so only the channel mixer is used.
struct MixerLibrary {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
  decltype(&Mix_SetPostMix) SetPostMix = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_GetChunk) GetChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_SetPanning) SetPanning = nullptr;
};

// The library's functions, or null with error set; loaded once, and a
// library that is missing or lacks a function is not tried again.
const MixerLibrary* Mixer(std::string* error) {
#ifdef SKYBRAWL_SDL_LINKED
  // Linked into the program where there is no run-time loader (the browser).
  (void)error;
  static const MixerLibrary linked{&Mix_OpenAudioDevice, &Mix_QuerySpec, &Mix_AllocateChannels, &Mix_ReserveChannels,
                                   &Mix_SetPostMix,      &Mix_HaltChannel, &Mix_CloseAudio,       &Mix_Playing,
                                   &Mix_GetChunk,        &Mix_PlayChannel, &Mix_Pause,            &Mix_Resume,
                                   &Mix_Volume,          &Mix_SetPanning};
  return &linked;
#endif
  static MixerLibrary lib;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* handle = dlopen(SKYBRAWL_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      failure = std::string("cannot load " SKYBRAWL_MIXER_LIBRARY) + (why ? std::string(" (") + why + ")" : "");
    } else {
      auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        if (!fn && failure.empty()) failure = std::string(SKYBRAWL_MIXER_LIBRARY " has no ") + name;
      };
      bind(lib.OpenAudioDevice, "Mix_OpenAudioDevice");
      bind(lib.QuerySpec, "Mix_QuerySpec");
      bind(lib.AllocateChannels, "Mix_AllocateChannels");
      bind(lib.ReserveChannels, "Mix_ReserveChannels");
      bind(lib.SetPostMix, "Mix_SetPostMix");
      bind(lib.HaltChannel, "Mix_HaltChannel");
      bind(lib.CloseAudio, "Mix_CloseAudio");
      bind(lib.Playing, "Mix_Playing");
      bind(lib.GetChunk, "Mix_GetChunk");
      bind(lib.PlayChannel, "Mix_PlayChannel");
      bind(lib.Pause, "Mix_Pause");
      bind(lib.Resume, "Mix_Resume");
      bind(lib.Volume, "Mix_Volume");
      bind(lib.SetPanning, "Mix_SetPanning");
    }
  }
  if (!failure.empty()) {
    if (error) *error = failure;
    return nullptr;
  }
  return &lib;
}

// Only reached while a device is open, so the library is loaded.
const MixerLibrary& Mix() { return *Mixer(nullptr); }

bool g_open = false;
bool g_muted = false;
float g_effectsVolume = 1;
float g_musicVolume = 1;
uint64_t g_generation = 0;
int g_rate = 0;
int g_channels = 0;
// Written by the mixing thread after every mix, read on the main thread.
std::atomic<uint64_t> g_framesMixed{0};

void CountMixedFrames(void*, Uint8*, int bytes) {
  if (g_channels > 0) g_framesMixed.fetch_add(static_cast<uint64_t>(bytes) / (2u * g_channels));
}

struct ChannelCache {
  int volume = -1, left = -1, right = -1;
};
ChannelCache g_cache[Audio::kMusicChannels + AudioSystem::kMaxVoices];

bool ValidChannel(int channel) { return g_open && channel >= 0 && channel < Audio::kMusicChannels + AudioSystem::kMaxVoices; }

}  // namespace

bool Audio::Open(const AudioDeviceOptions& options, std::string* error) {
  Close();
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + Sdl().GetError();
    return false;
  };
  if (!LoadSdl(error)) return false;
  const MixerLibrary* mix = Mixer(error);
  if (!mix) return false;
  if (!options.driver.empty()) Sdl().SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");
  // Frequency and channel count may differ from the ask (a mono phone
  // speaker); the sample format may not, as the chunks are written in it.
  if (mix->OpenAudioDevice(options.rate, AUDIO_S16SYS, 2, options.bufferFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    fail("no audio device");
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Uint16 format = 0;
  mix->QuerySpec(&g_rate, &format, &g_channels);
  mix->AllocateChannels(kMusicChannels + AudioSystem::kMaxVoices);
  // Effects asked for "any free channel" never take a music channel.
  mix->ReserveChannels(kMusicChannels);
  g_framesMixed = 0;
  for (auto& c : g_cache) c = ChannelCache{};
  ++g_generation;
  g_open = true;
  mix->SetPostMix(&CountMixedFrames, nullptr);
  return true;
}

void Audio::Close() {
  if (!g_open) return;
  // The window's SDL_Quit may have taken the audio down first; the mixer
  // still forgets its device so a later Open starts afresh.
  // The post-mix count stays on until the mixing thread has stopped, so it
  // covers every buffer the device was given.
  Mix().HaltChannel(-1);
  Mix().CloseAudio();
  Mix().SetPostMix(nullptr, nullptr);
  if (Sdl().WasInit(SDL_INIT_AUDIO)) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

bool Audio::IsOpen() { return g_open; }
uint64_t Audio::Generation() { return g_generation; }
int Audio::Rate() { return g_open ? g_rate : 0; }
int Audio::Channels() { return g_open ? g_channels : 0; }
uint64_t Audio::FramesMixed() { return g_framesMixed.load(); }
int Audio::PlayingChannels() { return g_open ? Mix().Playing(-1) : 0; }
void Audio::SetMuted(bool muted) { g_muted = muted; }
bool Audio::Muted() { return g_muted; }
void Audio::SetEffectsVolume(float volume) { g_effectsVolume = std::clamp(volume, 0.0f, 1.0f); }
float Audio::EffectsVolume() { return g_effectsVolume; }
void Audio::SetMusicVolume(float volume) { g_musicVolume = std::clamp(volume, 0.0f, 1.0f); }
float Audio::MusicVolume() { return g_musicVolume; }

namespace detail {

DeviceChunk::~DeviceChunk() {
  auto* chunk = static_cast<Mix_Chunk*>(handle);
  if (!chunk) return;
  if (g_open && generation == g_generation) {
    for (int ch = 0; ch < Audio::kMusicChannels + AudioSystem::kMaxVoices; ++ch)
      if (Mix().GetChunk(ch) == chunk) Mix().HaltChannel(ch);
  }
  delete chunk;
}

std::unique_ptr<DeviceChunk> MakeDeviceChunk(const float* samples, size_t count, int rate, float pitch) {
  if (!g_open || count == 0 || rate <= 0) return nullptr;
  // Playing faster is resampling from a higher rate than the clip was made
  // at: SDL's own resampler does both the device rate and the pitch.
  const int from = std::max(1, static_cast<int>(std::lround(rate * pitch)));
  SDL_AudioCVT cvt;
  if (Sdl().BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, from, AUDIO_S16SYS, static_cast<Uint8>(g_channels), g_rate) < 0)
    return nullptr;
  const size_t inBytes = count * sizeof(float);
  if (inBytes > static_cast<size_t>(INT32_MAX / std::max(cvt.len_mult, 1))) return nullptr;
  std::vector<uint8_t> buffer(inBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(buffer.data(), samples, inBytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(inBytes);
  if (cvt.needed && Sdl().ConvertAudio(&cvt) != 0) return nullptr;
  const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : inBytes;
  auto out = std::make_unique<DeviceChunk>();
  out->pcm.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(outBytes));
  auto* chunk = new Mix_Chunk{};
  chunk->allocated = 0;  // the buffer is ours
  chunk->abuf = out->pcm.data();
  chunk->alen = static_cast<Uint32>(out->pcm.size());
  chunk->volume = MIX_MAX_VOLUME;
  out->handle = chunk;
  out->generation = g_generation;
  return out;
}

bool MixerPlay(int channel, const DeviceChunk& chunk, bool loop) {
  if (!ValidChannel(channel) || chunk.generation != g_generation || !chunk.handle) return false;
  return Mix().PlayChannel(channel, static_cast<Mix_Chunk*>(chunk.handle), loop ? -1 : 0) == channel;
}

void MixerStop(int channel) {
  if (ValidChannel(channel)) Mix().HaltChannel(channel);
}

void MixerPause(int channel, bool paused) {
  if (!ValidChannel(channel)) return;
  if (paused) Mix().Pause(channel);
  else Mix().Resume(channel);
}

void MixerSetGains(int channel, float left, float right) {
  if (!ValidChannel(channel)) return;
  left = std::clamp(left, 0.0f, 1.0f);
  right = std::clamp(right, 0.0f, 1.0f);
  const float loud = std::max(left, right);
  // The channel volume carries the loudness, the panning only the balance,
  // so a quiet voice keeps the panning's full 8-bit resolution.
  const int volume = static_cast<int>(std::lround(loud * MIX_MAX_VOLUME));
  const int l = loud > 0 ? static_cast<int>(std::lround(left / loud * 255)) : 255;
  const int r = loud > 0 ? static_cast<int>(std::lround(right / loud * 255)) : 255;
  ChannelCache& c = g_cache[channel];
  if (c.volume != volume) Mix().Volume(channel, volume);
  if (c.left != l || c.right != r) Mix().SetPanning(channel, static_cast<Uint8>(l), static_cast<Uint8>(r));
  c = ChannelCache{volume, l, r};
}

}  // namespace detail

}  // namespace sb
