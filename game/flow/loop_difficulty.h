#pragma once
// LoopDifficulty: in each level scene, makes the enemies of a later loop
// harder. On its first frame it reads the loop the mission belongs to from
// the progression (LevelLoaderSO::Loop) and multiplies every registered
// enemy's health (full and current) and the damage of every attacker on it
// (its fist or gun, a boss's slam: any Attacker with a "_damage" number) by
// LoopScale(). The first loop leaves the level as designed. The loop and
// scale it applied stay readable for the screens that show them.

#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/flow/level_loader_so.h"

namespace game {

class LoopDifficulty : public sb::Component {
 public:
  // "LOOP 2 - ENEMIES x1.25"; empty for the first loop.
  static std::string LoopText(int loop, double scale);

  int AppliedLoop() const { return _appliedLoop; }
  double AppliedScale() const { return _appliedScale; }
  // The scene's one, or null.
  static LoopDifficulty* Find(sb::Scene& scene);

  // For levels made in code (tests).
  void SetLoader(LevelLoaderSO* loader) { _loaderSO.Reset(loader); }

  void OnFirstFrame() override;
  // Scales the registered enemies now (OnFirstFrame calls it once).
  void Apply();

  static void Reflect(sb::TypeBuilder<LoopDifficulty>& t);

 private:
  sb::Ref<LevelLoaderSO> _loaderSO;
  int _appliedLoop = 1;
  double _appliedScale = 1.0;
  bool _applied = false;
};

}  // namespace game
