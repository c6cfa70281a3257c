/*
 * Registers the progression and loop types by name; LevelLoaderSO goes in first and doubles as the
 * marker that makes a repeated call return early, while LevelLoader has its own check.
 */
#include "game/flow/register_levels.h"

#include "game/flow/level_completer.h"
#include "game/flow/level_loader.h"
#include "game/flow/level_loader_so.h"
#include "game/flow/loop_difficulty.h"
#include "game/flow/loop_presenter.h"

namespace game {

void RegisterLevelTypes(sb::TypeRegistry& registry) {
  if (registry.Find<LevelLoaderSO>()) return;
  registry.Add<LevelLoaderSO, sb::Asset>("LevelLoaderSO");
  registry.Add<LevelCompleter>("LevelCompleter");
  registry.Add<LoopDifficulty>("LoopDifficulty");
  registry.Add<LoopPresenter>("LoopPresenter");
  // The hub's registration may have named it already.
  if (!registry.Find<LevelLoader>()) registry.Add<LevelLoader>("LevelLoader");
}

}  // namespace game
