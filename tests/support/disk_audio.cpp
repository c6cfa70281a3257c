/*
 * Runs the audio engine into a temporary file and turns what was written into mono samples. Open
 * comes first, then StepInTime for each game frame, then CloseAndRead, whose result PeakBetween
 * can measure. The mixer's own frame count paces the stepping and later lines up the file's
 * samples with the device's clock.
 */
#include "support/disk_audio.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/core/world.h"

namespace audio_test {

bool DiskAudio::Open(std::string* error) {
  char name[] = "/tmp/skybrawl-audio-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) {
    if (error) *error = "cannot make a temporary file";
    return false;
  }
  close(fd);
  _path = name;
  // SDL reads this variable when it opens the disk device, so it must be set before Audio::Open.
  setenv("SDL_DISKAUDIOFILE", _path.c_str(), 1);
  sb::AudioDeviceOptions options;
  options.driver = "disk";
  options.rate = 22050;
  options.bufferFrames = 512;
  _open = sb::Audio::Open(options, error);
  _rate = sb::Audio::Rate();
  _channels = sb::Audio::Channels();
  _frames = 0;
  return _open;
}

DiskAudio::~DiskAudio() {
  if (_open) sb::Audio::Close();
  if (!_path.empty()) std::remove(_path.c_str());
}

uint64_t DiskAudio::Now() const { return sb::Audio::FramesMixed(); }

void DiskAudio::StepInTime(sb::World& world) {
  world.Step(1.0f / 60.0f);
  ++_frames;
  // Worked out from the running total so rounding does not build up: at 22050 Hz, frame 1 is due
  // at 367 and frame 2 at 735, not 734.
  const uint64_t due = _frames * static_cast<uint64_t>(_rate) / 60;
  // A stalled device ends the wait after five seconds instead of hanging the test.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (sb::Audio::FramesMixed() < due && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<float> DiskAudio::CloseAndRead() {
  sb::Audio::Close();
  const uint64_t counted = sb::Audio::FramesMixed();
  // Keeps the destructor from closing the device a second time.
  _open = false;
  std::ifstream in(_path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t frames = bytes.size() / (2u * std::max(_channels, 1));
  std::vector<float> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < _channels; ++c) {
      int16_t s;
      std::memcpy(&s, &bytes[(f * _channels + c) * 2], 2);
      sum += s / 32768.0f;
    }
    mono[f] = sum / _channels;
  }
  // A buffer or two may go out before the counter is in place: those sit
  // at the file's start, so positions on the device's clock shift by them.
  const size_t early = frames > counted ? frames - counted : 0;
  mono.erase(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(std::min(early, mono.size())));
  return mono;
}

float PeakBetween(const std::vector<float>& mono, int rate, double from, double to) {
  // A range that is empty or starts past the end gives 0.
  const size_t a = static_cast<size_t>(std::max(0.0, from) * rate);
  const size_t b = std::min(mono.size(), static_cast<size_t>(std::max(0.0, to) * rate));
  float peak = 0;
  for (size_t i = a; i < b; ++i) peak = std::max(peak, std::fabs(mono[i]));
  return peak;
}

}  // namespace audio_test
