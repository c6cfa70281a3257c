#include "game/ui/pause_keys.h"

#include "engine/core/world.h"
#include "engine/time/time.h"
#include "game/flow/game_events_holder.h"
#include "game/ui/custom_button.h"

namespace game {

void PauseKeys::OnFirstFrame() {
  GameEventsHolder* hub = GameEventsHolder::Instance();
  if (!hub) return;
  hub->GameplayStarted.Add(this, [this] { _playing = true; });
  hub->PlayerDied.Add(this, [this] { _playing = false; });
  hub->PlayerFinished.Add(this, [this] { _playing = false; });
}

void PauseKeys::OnUpdate() {
  const sb::Input& input = GetWorld().GetInput();
  if (!input.KeyPressed(sb::Key::Escape) && !input.KeyPressed(sb::Key::P)) return;
  if (!_playing) return;
  // Stopped time is a pause, whichever way it came; the panel may still be
  // shrinking away after a resume when the key comes again.
  CustomButton* button = sb::Time::TimeScale() == 0 ? _resumeButton.Get() : _pauseButton.Get();
  if (button && !button->IgnorePress()) button->Actions().Invoke();
}

void PauseKeys::OnApplicationPause(bool paused) {
  // Background and focus notices come in pairs and repeats: a run already
  // paused stays as it is.
  if (!paused || !_playing || sb::Time::TimeScale() == 0) return;
  if (_pauseButton && !_pauseButton->IgnorePress()) _pauseButton->Actions().Invoke();
}

void PauseKeys::Reflect(sb::TypeBuilder<PauseKeys>& t) {
  t.Field("_pauseButton", &PauseKeys::_pauseButton).Field("_resumeButton", &PauseKeys::_resumeButton);
}

}  // namespace game
