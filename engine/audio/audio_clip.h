#pragma once
// AudioClip: one sound, kept as mono float samples at the rate it was made
// at. Content files name a clip by a small JSON file beside the sound:
//   {"type": "AudioClip", "file": "sounds/bullet_hit.wav"}
// The WAV is decoded (by SDL) when the clip loads, headless or not, so its
// length is known without an audio device; the device's own copies (one per
// pitch, in the device's format) are made the first time they are played.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/assets.h"

namespace sb {

template <class T>
class TypeBuilder;
class ReadContext;

namespace detail {
struct DeviceChunk;
}

class AudioClip : public Asset {
 public:
  // Largest sound file read, in bytes: a clip is a short effect or a loop of
  // a few seconds, never an album.
  static constexpr size_t kMaxFileBytes = 8u << 20;

  AudioClip();
  ~AudioClip() override;

  // Decodes a WAV held in memory; false with error set (the clip is left empty).
  bool LoadWav(const void* bytes, size_t size, std::string& error);
  // Samples made in code (tests): mono, -1..1, at rate samples per second.
  void SetSamples(std::vector<float> samples, int rate);

  const std::vector<float>& Samples() const { return _samples; }
  int SampleRate() const { return _rate; }
  float Length() const;  // seconds at pitch 1
  // Largest absolute sample, 0..1.
  float Peak() const { return _peak; }

  // The device's copy at a pitch (a whole percentage, 100 = as made); made
  // on first use for the device open now. Engine use only.
  const detail::DeviceChunk* ChunkFor(int pitchPercent);

  static void Reflect(TypeBuilder<AudioClip>& t);

 private:
  static bool ReadFile(AudioClip& clip, const nlohmann::json& file, ReadContext& ctx);
  void DropChunks();

  std::vector<float> _samples;
  int _rate = 0;
  float _peak = 0;
  uint64_t _chunksDevice = 0;  // the device generation the chunks were made for
  std::map<int, std::unique_ptr<detail::DeviceChunk>> _chunks;
};

}  // namespace sb
