#pragma once
// SDL's "disk" audio driver as a sound card for tests: it writes whatever
// was mixed to a raw file (signed 16-bit, interleaved) at the pace a real
// card would play it, so tests hear the game's output without a device.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace sb {
class World;
}

namespace audio_test {

class DiskAudio {
 public:
  // Opens the device on the disk driver writing to a fresh temporary file.
  bool Open(std::string* error = nullptr);
  // Closes the device and reads what it wrote, as mono (the channels averaged), -1..1.
  std::vector<float> CloseAndRead();
  ~DiskAudio();

  int Rate() const { return _rate; }
  // Steps the world one 1/60 s frame and waits for the device to have mixed
  // as much, so game time and the output's time stay together.
  void StepInTime(sb::World& world);
  // Where in the file a sound started now will begin (the device's clock
  // now; the voice sounds from the next mix on).
  uint64_t Now() const;

 private:
  std::string _path;
  int _rate = 0, _channels = 0;
  uint64_t _frames = 0;
  bool _open = false;
};

// The largest absolute sample in [from, to) seconds.
float PeakBetween(const std::vector<float>& mono, int rate, double from, double to);

}  // namespace audio_test
