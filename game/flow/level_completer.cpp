#include "game/flow/level_completer.h"

#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/flow/game_events_holder.h"

namespace game {

void LevelCompleter::Reflect(sb::TypeBuilder<LevelCompleter>& t) {
  t.Field("_levelLoaderSO", &LevelCompleter::_levelLoaderSO);
}

void LevelCompleter::OnFirstFrame() {
  GameEventsHolder* hub = GameEventsHolder::Instance();
  if (!hub || !_levelLoaderSO) {
    sb::Log::Error("LevelCompleter on '" + GetGameObject().Name() + "': " +
                   (hub ? "_levelLoaderSO is not set" : "the scene has no GameEventsHolder") +
                   "; finishing will not advance the levels");
    return;
  }
  // Owned by this component rather than by the asset: the asset outlives the
  // scene, and a finish must count once per level, not once per level ever loaded.
  LevelLoaderSO* levels = _levelLoaderSO.Get();
  hub->PlayerFinished.Add(this, [levels] { levels->CompleteCurrentLevel(); });
}

}  // namespace game
