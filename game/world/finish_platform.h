#pragma once
// FinishPlatform: the end of the level. The hero stepping into the
// PlayerDetector on the same object raises PlayerFinished, once. Its
// detector listens from creation on; it does not wait for the gameplay.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class PlayerController;
class PlayerDetector;

class FinishPlatform : public sb::Component {
 public:
  // The detector's handler: raises the hub's PlayerFinished and switches the
  // detector off, so walking off and on again finishes nothing twice.
  void Detected(PlayerController* player);

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<FinishPlatform>& t);

 private:
  sb::Ref<PlayerDetector> _playerDetector;
};

}  // namespace game
