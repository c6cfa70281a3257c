#include "game/flow/register_levels.h"

#include "game/flow/level_completer.h"
#include "game/flow/level_loader.h"
#include "game/flow/level_loader_so.h"

namespace game {

void RegisterLevelTypes(sb::TypeRegistry& registry) {
  if (registry.Find<LevelLoaderSO>()) return;
  registry.Add<LevelLoaderSO, sb::Asset>("LevelLoaderSO");
  registry.Add<LevelCompleter>("LevelCompleter");
  // The hub's registration may have named it already.
  if (!registry.Find<LevelLoader>()) registry.Add<LevelLoader>("LevelLoader");
}

}  // namespace game
