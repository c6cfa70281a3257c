#pragma once
// ReferencesHolder: the level's registry. Hands every component the hero, the
// platforms in clearing order, the finish platform, the time scaler, the
// level loader and every platform's enemies.
//
// One per level scene; Instance() follows the same rule as the hub's.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class PlayerController;
class Platform;
class FinishPlatform;
class TimeScaler;
class LevelLoader;
class EnemyController;

class ReferencesHolder : public sb::Component {
 public:
  static ReferencesHolder* Instance() { return _instance.Get(); }

  PlayerController* Player() const { return _player.Get(); }
  const std::vector<sb::Ref<Platform>>& Platforms() const { return _platforms; }
  game::FinishPlatform* FinishPlatform() const { return _finishPlatform.Get(); }
  game::TimeScaler* TimeScaler() const { return _timeScaler.Get(); }
  game::LevelLoader* LevelLoader() const { return _levelLoader.Get(); }
  // Every platform's enemies, platform by platform; dead ones stay listed.
  const std::vector<sb::Ref<EnemyController>>& Enemies() const { return _enemies; }

  void OnCreate() override;
  // Gathers the enemies anew from the platforms.
  void OnEnable() override;

  static void Reflect(sb::TypeBuilder<ReferencesHolder>& t);

 private:
  static inline sb::Ref<ReferencesHolder> _instance;

  sb::Ref<PlayerController> _player;
  std::vector<sb::Ref<Platform>> _platforms;
  sb::Ref<game::FinishPlatform> _finishPlatform;
  sb::Ref<game::TimeScaler> _timeScaler;
  sb::Ref<game::LevelLoader> _levelLoader;
  std::vector<sb::Ref<EnemyController>> _enemies;
};

}  // namespace game
