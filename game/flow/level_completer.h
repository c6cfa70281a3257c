#pragma once
// LevelCompleter: advances the level progression when the hero reaches the
// finish. One in each level scene, beside the hub.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/flow/level_loader_so.h"

namespace game {

class LevelCompleter : public sb::Component {
 public:
  static void Reflect(sb::TypeBuilder<LevelCompleter>& t);

  void SetLevelLoaderSO(LevelLoaderSO* loader) { _levelLoaderSO.Reset(loader); }

  // Subscribes the progression's CompleteCurrentLevel to the hub's PlayerFinished.
  void OnFirstFrame() override;

 private:
  sb::Ref<LevelLoaderSO> _levelLoaderSO;
};

}  // namespace game
