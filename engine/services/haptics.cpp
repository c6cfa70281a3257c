#include "engine/services/haptics.h"

namespace sb {

namespace {

constexpr int kPresetCount = 2;

std::function<void(const HapticPulse&)> g_hook;
int g_counts[kPresetCount] = {};

}  // namespace

// Short and soft enough to accompany every hit without numbing the hand;
// the medium preset marks a kill and is meant to be told apart from a hit.
HapticPulse Haptics::PulseOf(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::LightImpact: return {preset, 0.25f, 0.04f};
    case HapticPreset::MediumImpact: return {preset, 0.55f, 0.08f};
  }
  return {preset, 0.0f, 0.0f};
}

void Haptics::Play(HapticPreset preset) {
  ++g_counts[static_cast<int>(preset)];
  if (g_hook) g_hook(PulseOf(preset));
}

void Haptics::SetRumbleHook(std::function<void(const HapticPulse&)> hook) { g_hook = std::move(hook); }

int Haptics::Count(HapticPreset preset) { return g_counts[static_cast<int>(preset)]; }

int Haptics::TotalCount() {
  int total = 0;
  for (int c : g_counts) total += c;
  return total;
}

void Haptics::ResetCounts() {
  for (int& c : g_counts) c = 0;
}

}  // namespace sb
