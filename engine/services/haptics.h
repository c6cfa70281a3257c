#pragma once
// Haptics: short impact pulses. The game treats the haptics package as a
// platform global, so access is static.
//
// Every pulse is counted per preset (tests read the counts), then handed to
// the rumble hook if one is set: the app sets it to rumble a connected
// gamepad; headless runs leave it empty. Whether pulses should play at all
// (the player's switch) is the game's decision, not this service's.
// Main thread only.

#include <cstdint>
#include <functional>

namespace sb {

enum class HapticPreset : uint8_t { LightImpact, MediumImpact };

// What a rumble device is asked to do for one pulse.
struct HapticPulse {
  HapticPreset preset;
  float strength;  // 0..1 of the motor's range
  float seconds;
};

class Haptics {
 public:
  static void Play(HapticPreset preset);
  static void PlayLightImpact() { Play(HapticPreset::LightImpact); }
  static void PlayMediumImpact() { Play(HapticPreset::MediumImpact); }

  // The strength and length a preset stands for.
  static HapticPulse PulseOf(HapticPreset preset);

  // Replaces the hook; an empty function removes it.
  static void SetRumbleHook(std::function<void(const HapticPulse&)> hook);

  // Pulses played since start or the last ResetCounts.
  static int Count(HapticPreset preset);
  static int TotalCount();
  static void ResetCounts();
};

}  // namespace sb
