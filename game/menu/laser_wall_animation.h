#pragma once
// LaserWallAnimation: scrolls the main texture of a laser wall's material
// toward (-120, 0) at _speed texture units per second, restarting from
// (0, 0), for as long as the wall is enabled. The material is the shared
// one, so every wall that uses it scrolls along.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/tween/tween.h"

namespace sb {
class Material;
class MeshRenderer;
}

namespace game {

class LaserWallAnimation : public sb::Component {
 public:
  static constexpr const char* kPropertyName = "_MainTex";

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<LaserWallAnimation>& t);

 private:
  sb::Ref<sb::MeshRenderer> _renderer;
  float _speed = 1;
  sb::Ref<sb::Material> _material;
  sb::Tween _scroll;
};

}  // namespace game
