#include "game/flow/references_holder.h"

#include "engine/nav/nav_surface.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/level_loader.h"
#include "game/flow/time_scaler.h"
#include "game/player/player_controller.h"
#include "game/world/finish_platform.h"
#include "game/world/platform.h"

namespace game {

void ReferencesHolder::OnCreate() { _instance.Reset(this); }

void ReferencesHolder::OnEnable() {
  // Platforms may not have run their own creation step yet; asking for
  // their enemies makes them gather on the spot.
  _enemies.clear();
  for (auto& platform : _platforms) {
    if (!platform) continue;
    for (auto& enemy : platform->EnemyControllers()) _enemies.push_back(enemy);
  }
}

void ReferencesHolder::Reflect(sb::TypeBuilder<ReferencesHolder>& t) {
  t.Field("_player", &ReferencesHolder::_player)
      .Field("_platforms", &ReferencesHolder::_platforms)
      .Field("_finishPlatform", &ReferencesHolder::_finishPlatform)
      .Field("_timeScaler", &ReferencesHolder::_timeScaler)
      .Field("_levelLoader", &ReferencesHolder::_levelLoader);
}

}  // namespace game
