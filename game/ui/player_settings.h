#pragma once
// PlayerSettings: the player's choices from the settings panel, each kept
// in prefs under its own key and applied at once and at every start:
//
//   "effects_volume"      0..100, the effects' share of full volume   100
//   "music_volume"        0..100, the music's                         100
//   "joystick_placement"  "Floating" (under the finger), "Left" or
//                         "Right" (fixed near that lower corner)      "Floating"
//   "color_blind_palette" "True" or "False"                           "False"
//   "text_size"           "Normal" or "Large"                         "Normal"
//   "reduce_motion"       "True" or "False": no camera shake, no
//                         hit-stop, softer flashes                    "False"
//
// The sound and haptics switches keep their own keys (SoundController,
// VibrationController). Every read goes to the store, as theirs do (the
// joystick placement, the palette and reduce motion in play are also kept
// in memory, for the code that asks every press, shot or frame); a
// stored value of the wrong kind or out of range reads as its default with
// one log line (a volume's bad value stays until the next save; a bad text
// is replaced by the default at once).

#include <string_view>

#include "engine/ui/rect_transform.h"

namespace game {

enum class JoystickPlacement { Floating, Left, Right };
enum class TextSize { Normal, Large };

class PlayerSettings {
 public:
  static constexpr std::string_view kEffectsVolumeKey = "effects_volume";
  static constexpr std::string_view kMusicVolumeKey = "music_volume";
  static constexpr std::string_view kJoystickPlacementKey = "joystick_placement";
  static constexpr std::string_view kColorBlindPaletteKey = "color_blind_palette";
  static constexpr std::string_view kTextSizeKey = "text_size";
  static constexpr std::string_view kReduceMotionKey = "reduce_motion";

  static constexpr int kMaxVolume = 100;
  // How much larger large text is than normal text, at most (Label::TextScale).
  static constexpr float kLargeTextScale = 1.3f;

  // Reads every setting and applies the ones that live outside the scene
  // (the volumes, the text size); the app calls it once at start.
  static void LoadAndApply();

  // 0..kMaxVolume.
  static int EffectsVolume();
  static void SetEffectsVolume(int volume);
  static int MusicVolume();
  static void SetMusicVolume(int volume);

  static JoystickPlacement Joystick();
  static void SetJoystick(JoystickPlacement placement);
  // The placement in play: the stored one as last loaded or set, kept in
  // memory because the steering asks at every press.
  static JoystickPlacement JoystickInUse() { return _joystickInUse; }
  // Where a fixed joystick's centre sits, in screen pixels (origin
  // bottom-left), for a screen whose safe area is safe: a quarter of the
  // safe area's width in from its side, a sixth of its height up.
  static sb::Vec2 FixedJoystickCenter(JoystickPlacement placement, const sb::Rect& safe);

  static bool ColorBlindPalette();
  static void SetColorBlindPalette(bool on);
  // The palette on screen: the stored choice as last loaded or set, kept in
  // memory because every pooled bullet asks when it is fired.
  static bool ColorBlindPaletteInUse() { return _colorBlindInUse; }

  static TextSize Text();
  static void SetText(TextSize size);

  static bool ReduceMotion();
  static void SetReduceMotion(bool on);
  // Reduce motion as last loaded or set, in memory, for effects that ask
  // every frame (a shake, a flash).
  static bool ReduceMotionInUse() { return _reduceMotionInUse; }

  // Display names of the choices, as the panel and the store spell them.
  static std::string_view Name(JoystickPlacement placement);
  static std::string_view Name(TextSize size);

 private:
  static void ApplyVolumes();
  static void ApplyTextSize(TextSize size);

  static inline bool _colorBlindInUse = false;
  static inline bool _reduceMotionInUse = false;
  static inline JoystickPlacement _joystickInUse = JoystickPlacement::Floating;
};

}  // namespace game
