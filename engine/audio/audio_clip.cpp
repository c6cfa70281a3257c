#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_device.h"
#include "engine/audio/detail/mixer.h"
#include "engine/data/files.h"
#include "engine/data/read_context.h"
#include "engine/data/registry.h"

namespace sb {

AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

float AudioClip::Length() const { return _rate > 0 ? static_cast<float>(_samples.size()) / _rate : 0.0f; }

void AudioClip::SetSamples(std::vector<float> samples, int rate) {
  DropChunks();
  _samples = std::move(samples);
  _rate = rate;
  _peak = 0;
  for (float s : _samples) _peak = std::max(_peak, std::fabs(s));
}

void AudioClip::DropChunks() { _chunks.clear(); }

bool AudioClip::LoadWav(const void* bytes, size_t size, std::string& error) {
  SetSamples({}, 0);
  if (size > kMaxFileBytes) {
    error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) {
    error = std::string("not a WAV file SDL can read (") + SDL_GetError() + ")";
    return false;
  }
  // Decoded once to mono float at the file's own rate: the voices pan and
  // resample it for whatever device opens later.
  SDL_AudioCVT cvt;
  bool ok = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) >= 0;
  std::vector<uint8_t> buffer;
  if (ok) {
    buffer.resize(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    ok = !cvt.needed || SDL_ConvertAudio(&cvt) == 0;
  }
  SDL_FreeWAV(data);
  if (!ok) {
    error = std::string("cannot convert its samples (") + SDL_GetError() + ")";
    return false;
  }
  const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  std::vector<float> samples(outBytes / sizeof(float));
  std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
  if (samples.empty()) {
    error = "holds no samples";
    return false;
  }
  SetSamples(std::move(samples), spec.freq);
  return true;
}

const detail::DeviceChunk* AudioClip::ChunkFor(int pitchPercent) {
  if (!Audio::IsOpen() || _samples.empty()) return nullptr;
  if (_chunksDevice != Audio::Generation()) {
    DropChunks();
    _chunksDevice = Audio::Generation();
  }
  auto it = _chunks.find(pitchPercent);
  if (it == _chunks.end()) {
    it = _chunks.emplace(pitchPercent, detail::MakeDeviceChunk(_samples.data(), _samples.size(), _rate,
                                                               static_cast<float>(pitchPercent) / 100.0f))
             .first;
  }
  return it->second.get();
}

bool AudioClip::ReadFile(AudioClip& clip, const nlohmann::json& file, ReadContext& ctx) {
  for (auto it = file.begin(); it != file.end(); ++it)
    if (it.key() != "type" && it.key() != "file" && it.key() != "generated_by")
      return ctx.FailMessage("unknown key '" + it.key() + "' in an audio clip");
  ctx.SetField("file");
  if (!file.contains("file") || !file["file"].is_string())
    return ctx.Fail("\"file\": the content path of a WAV file", file.contains("file") ? file["file"] : Json());
  const std::string path = file["file"].get<std::string>();
  if (Assets::Resolve(path).empty()) return ctx.FailMessage("'" + path + "' is not a path inside the content folder");
  std::string bytes, error;
  if (!Files::ReadContent(path, bytes, error, kMaxFileBytes)) return ctx.FailMessage(error);
  if (!clip.LoadWav(bytes.data(), bytes.size(), error)) return ctx.FailMessage("'" + path + "': " + error);
  return true;
}

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) { t.CustomRead(&AudioClip::ReadFile); }

}  // namespace sb
