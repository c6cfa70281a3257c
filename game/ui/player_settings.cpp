/*
 * Carries the player's choices between the store and the running game. A setter saves first and
 * then updates what is in play: the audio device, the label scale or one of the in-memory InUse
 * fields. The plain getters go back to the store, while the InUse ones return the copy from the
 * last load or set. Before LoadAndApply has run, those copies still hold their header defaults.
 */
#include "game/ui/player_settings.h"

#include <algorithm>
#include <array>

#include "engine/audio/audio_device.h"
#include "engine/services/prefs.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/stored_switch.h"

namespace game {

namespace {

// Indexed by the enum's numeric value, so the order must match JoystickPlacement. The same
// spellings go into the store, so changing one orphans choices already saved under it.
constexpr std::array<std::string_view, 3> kJoystickNames = {"Floating", "Left", "Right"};
constexpr std::array<std::string_view, 2> kTextSizeNames = {"Normal", "Large"};

int LoadVolume(std::string_view key) {
  return sb::Prefs::GetIntIn(key, 0, PlayerSettings::kMaxVolume, PlayerSettings::kMaxVolume);
}

}  // namespace

void PlayerSettings::LoadAndApply() {
  ApplyVolumes();
  ApplyTextSize(Text());
  _joystickInUse = Joystick();
  _colorBlindInUse = ColorBlindPalette();
  _reduceMotionInUse = ReduceMotion();
}

int PlayerSettings::EffectsVolume() { return LoadVolume(kEffectsVolumeKey); }
int PlayerSettings::MusicVolume() { return LoadVolume(kMusicVolumeKey); }

void PlayerSettings::SetEffectsVolume(int volume) {
  sb::Prefs::SetInt(kEffectsVolumeKey, std::clamp(volume, 0, kMaxVolume));
  // Reads both volumes back from the store, so it has to follow the save.
  ApplyVolumes();
}

void PlayerSettings::SetMusicVolume(int volume) {
  sb::Prefs::SetInt(kMusicVolumeKey, std::clamp(volume, 0, kMaxVolume));
  ApplyVolumes();
}

void PlayerSettings::ApplyVolumes() {
  // The cast comes before the division: 40 gives 0.4, where whole-number division would give 0 for
  // every volume below 100.
  sb::Audio::SetEffectsVolume(static_cast<float>(EffectsVolume()) / kMaxVolume);
  sb::Audio::SetMusicVolume(static_cast<float>(MusicVolume()) / kMaxVolume);
}

JoystickPlacement PlayerSettings::Joystick() {
  return static_cast<JoystickPlacement>(LoadStoredChoice(kJoystickPlacementKey, kJoystickNames, 0));
}

void PlayerSettings::SetJoystick(JoystickPlacement placement) {
  SaveStoredChoice(kJoystickPlacementKey, kJoystickNames, static_cast<int>(placement));
  _joystickInUse = placement;
}

sb::Vec2 PlayerSettings::FixedJoystickCenter(JoystickPlacement placement, const sb::Rect& safe) {
  // Floating shares the left position. For a safe area at (100, 0), 1200 wide and 600 high, Left
  // gives (400, 100) and Right (1000, 100).
  const float across = placement == JoystickPlacement::Right ? 0.75f : 0.25f;
  return {safe.x + safe.width * across, safe.y + safe.height / 6.0f};
}

bool PlayerSettings::ColorBlindPalette() { return LoadStoredSwitch(kColorBlindPaletteKey, false); }
void PlayerSettings::SetColorBlindPalette(bool on) {
  SaveStoredSwitch(kColorBlindPaletteKey, on);
  _colorBlindInUse = on;
}

TextSize PlayerSettings::Text() { return static_cast<TextSize>(LoadStoredChoice(kTextSizeKey, kTextSizeNames, 0)); }

void PlayerSettings::SetText(TextSize size) {
  SaveStoredChoice(kTextSizeKey, kTextSizeNames, static_cast<int>(size));
  ApplyTextSize(size);
}

void PlayerSettings::ApplyTextSize(TextSize size) {
  sb::Label::SetTextScale(size == TextSize::Large ? kLargeTextScale : 1.0f);
}

bool PlayerSettings::ReduceMotion() { return LoadStoredSwitch(kReduceMotionKey, false); }
void PlayerSettings::SetReduceMotion(bool on) {
  SaveStoredSwitch(kReduceMotionKey, on);
  _reduceMotionInUse = on;
}

std::string_view PlayerSettings::Name(JoystickPlacement placement) { return kJoystickNames[static_cast<size_t>(placement)]; }
std::string_view PlayerSettings::Name(TextSize size) { return kTextSizeNames[static_cast<size_t>(size)]; }

}  // namespace game
