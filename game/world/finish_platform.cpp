/*
 * Links the detector on its own object to the scene's event hub: creation subscribes the handler,
 * and a report from the detector passes through it to the hub.
 */
#include "game/world/finish_platform.h"

#include "engine/services/log.h"
#include "game/flow/game_events_holder.h"
#include "game/world/player_detector.h"

namespace game {

void FinishPlatform::OnCreate() {
  _playerDetector.Reset(GetComponent<PlayerDetector>());
  if (!_playerDetector) {
    sb::Log::Error("FinishPlatform on '" + GetGameObject().Name() + "': no PlayerDetector on the object");
    return;
  }
  _playerDetector->Detected.Add(this, &FinishPlatform::Detected);
}

void FinishPlatform::Detected(PlayerController* /*player*/) {
  if (GameEventsHolder* hub = GameEventsHolder::Instance()) hub->PlayerFinishedRaise();
  else sb::Log::Error("FinishPlatform: the scene has no GameEventsHolder");
  // Reached with or without a hub, so a missing hub is logged without leaving the detector on.
  _playerDetector->SetIsActive(false);
}

void FinishPlatform::Reflect(sb::TypeBuilder<FinishPlatform>& t) { t.Method("Detected", &FinishPlatform::Detected); }

}  // namespace game
