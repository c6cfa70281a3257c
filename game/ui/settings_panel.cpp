/*
 * Connects the settings controls to PlayerSettings and keeps no copy of any setting. A slider or
 * button handler saves through PlayerSettings, then refreshes the texts from what the store now
 * holds. OnCreate prepares the sliders, OnFirstFrame prints and subscribes to the resume event,
 * and Show prints again because settings may have changed while the panel was off.
 */
#include "game/ui/settings_panel.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/flow/game_events_holder.h"
#include "game/ui/new_joystick_handler.h"
#include "game/ui/palette_tint.h"
#include "game/ui/player_settings.h"

namespace game {

namespace {

// A missing label is skipped, so a panel can leave out a value text.
void Print(sb::Label* label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string Percent(int volume) { return std::to_string(volume) + "%"; }

}  // namespace

void SettingsPanel::OnCreate() {
  // Listened to from creation, so a drag on the very first frame counts.
  for (sb::Slider* slider : {_effectsSlider.Get(), _musicSlider.Get()})
    if (slider) slider->SetRange(0, PlayerSettings::kMaxVolume);
  // Attached after the range is set, so a value change caused by setting the range cannot reach
  // the handler and be saved.
  if (_effectsSlider) _effectsSlider->ValueChanged.Add(this, &SettingsPanel::OnEffectsVolumeChanged);
  if (_musicSlider) _musicSlider->ValueChanged.Add(this, &SettingsPanel::OnMusicVolumeChanged);
}

void SettingsPanel::OnFirstFrame() {
  PrintCurrentState();
  // Without a hub there is no run to resume and nothing to subscribe to. The Hide called here is
  // the inherited overload that needs no callback.
  if (GameEventsHolder* hub = GameEventsHolder::Instance()) hub->GameResumed.Add(this, [this] { Hide(); });
}

void SettingsPanel::Show(Action callback) {
  GetGameObject().SetActive(true);
  PrintCurrentState();
  // Runs last, so the callback finds the panel switched on and its texts up to date.
  Call(callback);
}

void SettingsPanel::Hide(Action callback) {
  GetGameObject().SetActive(false);
  Call(callback);
}

void SettingsPanel::PrintCurrentState() {
  const int effects = PlayerSettings::EffectsVolume();
  const int music = PlayerSettings::MusicVolume();
  // Sets the slider to the stored whole number; if that notifies the handler, it saves the same
  // number back.
  if (_effectsSlider) _effectsSlider->SetValue(static_cast<float>(effects));
  if (_musicSlider) _musicSlider->SetValue(static_cast<float>(music));
  Print(_effectsValue.Get(), Percent(effects));
  Print(_musicValue.Get(), Percent(music));
  const JoystickPlacement joystick = PlayerSettings::Joystick();
  // These words come from the panel's own fields, not from PlayerSettings::Name, so they can be
  // reworded in content without touching the stored spellings.
  Print(_joystickValue.Get(), joystick == JoystickPlacement::Floating ? _floatingText
                              : joystick == JoystickPlacement::Left   ? _leftText
                                                                      : _rightText);
  Print(_paletteValue.Get(), PlayerSettings::ColorBlindPalette() ? _colorBlindPaletteText : _defaultPaletteText);
  Print(_textSizeValue.Get(), PlayerSettings::Text() == TextSize::Large ? _largeTextText : _normalTextText);
  Print(_reduceMotionValue.Get(), PlayerSettings::ReduceMotion() ? _onText : _offText);
}

void SettingsPanel::OnEffectsVolumeChanged(float value) {
  // Rounds to the nearest whole step: 49.6 saves as 50, where a bare cast would give 49. The text
  // below is read back from the store, so it shows the clamped value that was saved.
  PlayerSettings::SetEffectsVolume(static_cast<int>(std::lround(value)));
  Print(_effectsValue.Get(), Percent(PlayerSettings::EffectsVolume()));
}

void SettingsPanel::OnMusicVolumeChanged(float value) {
  PlayerSettings::SetMusicVolume(static_cast<int>(std::lround(value)));
  Print(_musicValue.Get(), Percent(PlayerSettings::MusicVolume()));
}

void SettingsPanel::CycleJoystick() {
  // The 3 is the number of placements and must grow with the enum. Floating (0) goes to 1, Left to
  // 2, and Right gives 3 % 3 = 0, back to Floating.
  const int next = (static_cast<int>(PlayerSettings::Joystick()) + 1) % 3;
  PlayerSettings::SetJoystick(static_cast<JoystickPlacement>(next));
  // The new placement is already stored and in memory when the scene's joysticks are told to apply
  // it.
  for (NewJoystickHandler* joystick : GetGameObject().GetScene().FindObjectsOfType<NewJoystickHandler>(true))
    joystick->ApplyPlacement();
  PrintCurrentState();
}

void SettingsPanel::TogglePalette() {
  // Flips the stored choice, and does so before the tints are reapplied, so that they can pick up
  // the new palette.
  PlayerSettings::SetColorBlindPalette(!PlayerSettings::ColorBlindPalette());
  PaletteTint::ApplyAll(GetGameObject().GetScene());
  PrintCurrentState();
}

void SettingsPanel::ToggleTextSize() {
  // SetText also changes the label scale, so no separate apply step is needed here.
  PlayerSettings::SetText(PlayerSettings::Text() == TextSize::Large ? TextSize::Normal : TextSize::Large);
  PrintCurrentState();
}

void SettingsPanel::ToggleReduceMotion() {
  PlayerSettings::SetReduceMotion(!PlayerSettings::ReduceMotion());
  PrintCurrentState();
}

void SettingsPanel::Reflect(sb::TypeBuilder<SettingsPanel>& t) {
  // Content files and button bindings refer to these strings, so a renamed member should keep its
  // old string or the content must change with it.
  t.Field("_effectsSlider", &SettingsPanel::_effectsSlider)
      .Field("_effectsValue", &SettingsPanel::_effectsValue)
      .Field("_musicSlider", &SettingsPanel::_musicSlider)
      .Field("_musicValue", &SettingsPanel::_musicValue)
      .Field("_joystickValue", &SettingsPanel::_joystickValue)
      .Field("_paletteValue", &SettingsPanel::_paletteValue)
      .Field("_textSizeValue", &SettingsPanel::_textSizeValue)
      .Field("_reduceMotionValue", &SettingsPanel::_reduceMotionValue)
      .Field("_floatingText", &SettingsPanel::_floatingText)
      .Field("_leftText", &SettingsPanel::_leftText)
      .Field("_rightText", &SettingsPanel::_rightText)
      .Field("_defaultPaletteText", &SettingsPanel::_defaultPaletteText)
      .Field("_colorBlindPaletteText", &SettingsPanel::_colorBlindPaletteText)
      .Field("_normalTextText", &SettingsPanel::_normalTextText)
      .Field("_largeTextText", &SettingsPanel::_largeTextText)
      .Field("_onText", &SettingsPanel::_onText)
      .Field("_offText", &SettingsPanel::_offText)
      .Method("CycleJoystick", &SettingsPanel::CycleJoystick)
      .Method("TogglePalette", &SettingsPanel::TogglePalette)
      .Method("ToggleTextSize", &SettingsPanel::ToggleTextSize)
      .Method("ToggleReduceMotion", &SettingsPanel::ToggleReduceMotion)
      .Method("PrintCurrentState", &SettingsPanel::PrintCurrentState);
}

}  // namespace game
