#include "game/flow/game_events_holder.h"

#include "engine/core/world.h"
#include "engine/services/log.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/flow/level_loader.h"
#include "game/flow/references_holder.h"
#include "game/flow/time_scaler.h"
#include "game/player/player_controller.h"

namespace game {

void GameEventsHolder::PlayerDiedRaise(Attacker* /*attacker*/) { PlayerDied.Invoke(); }

void GameEventsHolder::OnCreate() { _instance.Reset(this); }

void GameEventsHolder::OnFirstFrame() {
  // The hero subscribed his own death handling when he was created, so his
  // Die runs before PlayerDied whatever order the scene lists objects in.
  // Every reference below is required scene data: a missing one is reported
  // and the rest of the wiring, the wait for the first touch included, skipped.
  ReferencesHolder* refs = ReferencesHolder::Instance();
  if (!refs) return sb::Log::Error("GameEventsHolder '" + GetGameObject().Name() + "': the scene has no ReferencesHolder");
  PlayerController* player = refs->Player();
  if (!player || !player->DamageReciever())
    return sb::Log::Error("GameEventsHolder: ReferencesHolder._player is empty or has no DamageReciever");
  player->DamageReciever()->Died.Add(this, &GameEventsHolder::PlayerDiedRaise);

  TimeScaler* scaler = refs->TimeScaler();
  if (!scaler) return sb::Log::Error("GameEventsHolder: ReferencesHolder._timeScaler is empty");
  scaler->Paused.Add(this, &GameEventsHolder::GamePausedRaise);
  scaler->Resumed.Add(this, &GameEventsHolder::GameResumedRaise);

  LevelLoader* loader = refs->LevelLoader();
  if (!loader) return sb::Log::Error("GameEventsHolder: ReferencesHolder._levelLoader is empty");
  loader->OnExitToMenu.Add(this, &GameEventsHolder::PlayerExitRaise);

  StartRoutine(WaitForFirstTouch());
}

sb::Routine GameEventsHolder::WaitForFirstTouch() {
  // Held, not newly pressed: a finger resting on the screen while the level
  // loads starts the gameplay at once.
  sb::Input& input = GetWorld().GetInput();
  co_await sb::Wait::Until([&input] { return input.PointerHeld(); });
  GameplayStartedRaise();
}

void GameEventsHolder::Reflect(sb::TypeBuilder<GameEventsHolder>& t) {
  t.Field("GameplayStarted", &GameEventsHolder::GameplayStarted)
      .Field("PlayerDied", &GameEventsHolder::PlayerDied)
      .Field("PlayerFinished", &GameEventsHolder::PlayerFinished)
      .Field("PlayerExited", &GameEventsHolder::PlayerExited)
      .Field("GamePaused", &GameEventsHolder::GamePaused)
      .Field("GameResumed", &GameEventsHolder::GameResumed)
      .Method("GameplayStartedRaise", &GameEventsHolder::GameplayStartedRaise)
      .Method("PlayerFinishedRaise", &GameEventsHolder::PlayerFinishedRaise)
      .Method("GamePausedRaise", &GameEventsHolder::GamePausedRaise)
      .Method("GameResumedRaise", &GameEventsHolder::GameResumedRaise)
      .Method("PlayerDiedRaise", &GameEventsHolder::PlayerDiedRaise)
      .Method("PlayerExitRaise", &GameEventsHolder::PlayerExitRaise);
}

}  // namespace game
