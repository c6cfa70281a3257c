#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include "engine/services/sdl_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

namespace {

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The content's own sounds are plain mono 16-bit PCM: those are turned into
// samples here in one pass over the file, where SDL's loader makes two more
// copies of the data on the way (its own buffer and the conversion's, twice
// the size), which at every level start is most of what loading the sounds
// costs. Anything else about the file (another format, a chunk cut short,
// odd sizes) is left to SDL, so what a file reads as does not change. The
// samples are SDL's own: s / 32768 in single precision.
bool ReadPlainMono16(const unsigned char* b, size_t size, std::vector<float>& samples, int& rate) {
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= size;) {
    const uint32_t length = Le32(b + at + 4);
    const unsigned char* body = b + at + 8;
    if (length > size - at - 8) return false;
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      // PCM (1), one channel, a rate, the byte rate and block of 16-bit mono, 16 bits.
      if (haveFormat || length != 16 || Le16(body) != 1 || Le16(body + 2) != 1 || Le16(body + 12) != 2 ||
          Le16(body + 14) != 16)
        return false;
      rate = static_cast<int>(Le32(body + 4));
      if (rate <= 0 || Le32(body + 8) != static_cast<uint32_t>(rate) * 2u) return false;
      haveFormat = true;
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      if (!haveFormat || length == 0 || length % 2 != 0) return false;
      samples.resize(length / 2);
      for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(static_cast<int16_t>(Le16(body + 2 * i))) * 0.000030517578125f;
      return true;
    } else if (std::memcmp(b + at, "LIST", 4) != 0) {
      return false;  // chunks SDL may read something from
    }
    at += 8 + length + (length & 1);
  }
  return false;
}

}  // namespace

bool AudioClip::LoadWav(const void* bytes, size_t size, std::string& error) {
  SetSamples({}, 0);
  if (size > kMaxFileBytes) {
    error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    return false;
  }
  {
    std::vector<float> samples;
    int rate = 0;
    if (ReadPlainMono16(static_cast<const unsigned char*>(bytes), size, samples, rate)) {
      SetSamples(std::move(samples), rate);
      return true;
    }
  }
  if (std::string why; !LoadSdl(&why)) {
    error = "not a plain mono 16-bit WAV file, and SDL, which reads the others, is missing (" + why + ")";
    return false;
  }
  SDL_RWops* rw = Sdl().RWFromConstMem(bytes, static_cast<int>(size));
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!rw || !Sdl().LoadWAV_RW(rw, 1, &spec, &data, &length)) {
    error = std::string("not a WAV file SDL can read (") + Sdl().GetError() + ")";
    return false;
  }
  // Decoded once to mono float at the file's own rate: the voices pan and
  // resample it for whatever device opens later.
  SDL_AudioCVT cvt;
  bool ok = Sdl().BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) >= 0;
  std::vector<uint8_t> buffer;
  if (ok) {
    buffer.resize(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    ok = !cvt.needed || Sdl().ConvertAudio(&cvt) == 0;
  }
  Sdl().FreeWAV(data);
  if (!ok) {
    error = std::string("cannot convert its samples (") + Sdl().GetError() + ")";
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
