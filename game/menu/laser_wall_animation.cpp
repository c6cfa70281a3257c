/*
 * Drives an endless linear tween on a material's texture offset, started on enable and killed on
 * disable. OnCreate has to find the material first, because OnEnable does nothing without it.
 */
#include "game/menu/laser_wall_animation.h"

#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/tween/visual_tweens.h"

namespace game {

namespace {
constexpr float kScrollEnd = -120.0f;
}

void LaserWallAnimation::OnCreate() {
  _material.Reset(_renderer ? _renderer->GetSharedMaterial() : nullptr);
  if (_material) _material->SetTextureOffset(kPropertyName, sb::Vec2(0));
}

void LaserWallAnimation::OnEnable() {
  // The speed divides the distance below, so zero or less means no scroll. At speed 4 a cycle
  // lasts 120 / 4 = 30 seconds.
  if (!_material || _speed <= 0) return;
  _scroll.Kill();
  _material->SetTextureOffset(kPropertyName, sb::Vec2(0));
  _scroll = sb::Tweens::TextureOffset(*_material, kPropertyName, sb::Vec2(kScrollEnd, 0), -kScrollEnd / _speed)
                .SetEase(sb::Ease::Linear)
                .SetLoops(-1, sb::LoopType::Restart);
}

// The tween writes a shared asset that outlives the wall; it must not run on
// without it.
void LaserWallAnimation::OnDisable() { _scroll.Kill(); }

void LaserWallAnimation::Reflect(sb::TypeBuilder<LaserWallAnimation>& t) {
  t.Field("_renderer", &LaserWallAnimation::_renderer).Field("_speed", &LaserWallAnimation::_speed);
}

}  // namespace game
