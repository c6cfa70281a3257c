#pragma once
// The thin layer between the voices and SDL_mixer's channels. Every call is
// a no-op while no device is open. Engine use only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sb::detail {

// One clip at one pitch in the device's format.
struct DeviceChunk {
  DeviceChunk() = default;
  DeviceChunk(const DeviceChunk&) = delete;
  DeviceChunk& operator=(const DeviceChunk&) = delete;
  // Halts any channel still playing it.
  ~DeviceChunk();

  std::vector<uint8_t> pcm;
  void* handle = nullptr;  // the mixer's chunk over pcm
  uint64_t generation = 0;
};

// Converts mono samples made at rate into the open device's format, played
// pitch times faster; null without a device or on a conversion failure.
std::unique_ptr<DeviceChunk> MakeDeviceChunk(const float* samples, size_t count, int rate, float pitch);

// Channels are SDL_mixer's: 0 and 1 for music, then one per effect voice.
bool MixerPlay(int channel, const DeviceChunk& chunk, bool loop);
void MixerStop(int channel);
void MixerPause(int channel, bool paused);
// Left and right gains, 0..1 each.
void MixerSetGains(int channel, float left, float right);

}  // namespace sb::detail
