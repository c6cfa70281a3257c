/*
 * Registers three component types by name; finding VibrationToggle already there is taken to mean
 * the whole list is in.
 */
#include "game/ui/new_joystick_handler.h"
#include "game/ui/register_hero_ui.h"
#include "game/ui/sound_toggle.h"
#include "game/ui/vibration_toggle.h"

namespace game {

void RegisterHeroUiTypes(sb::TypeRegistry& registry) {
  if (registry.Find<VibrationToggle>()) return;
  registry.Add<NewJoystickHandler>("NewJoystickHandler");
  registry.Add<VibrationToggle>("VibrationToggle");
  registry.Add<SoundToggle>("SoundToggle");
}

}  // namespace game
