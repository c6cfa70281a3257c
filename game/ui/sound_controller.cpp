/*
 * Keeps the audio mute flag the opposite of the stored switch, reloading it before each answer or
 * flip.
 */
#include "game/ui/sound_controller.h"

#include "engine/audio/audio_device.h"
#include "game/ui/stored_switch.h"

namespace game {

void SoundController::LoadCurrentState() { sb::Audio::SetMuted(!LoadStoredSwitch(kStateKey, true)); }

bool SoundController::IsEnabled() {
  LoadCurrentState();
  return !sb::Audio::Muted();
}

void SoundController::Toggle() {
  const bool enabled = !IsEnabled();
  SaveStoredSwitch(kStateKey, enabled);
  sb::Audio::SetMuted(!enabled);
  // Lets other toggles notice the flip.
  ++_changes;
}

}  // namespace game
