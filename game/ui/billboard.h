#pragma once
// Billboard: keeps its object facing the screen: every frame after all
// updates its forward axis becomes the main camera's, with the world's up,
// so a world-space health bar reads straight on whatever way its character
// turns.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class Billboard : public sb::Component {
 public:
  void OnCreate() override;
  void OnLateUpdate() override;

  static void Reflect(sb::TypeBuilder<Billboard>&) {}

 private:
  void FindCamera();

  sb::Ref<sb::Transform> _camera;
};

}  // namespace game
