#pragma once
// Sprite: a rectangle of a texture (usually the procedural atlas) with its
// size in pixels and an optional nine-slice border, so that rounded panels
// and buttons stretch without smearing their corners.
//
// SpriteAtlas builds the game's pictures in code, once per process, and
// registers each as an asset "sprites/<name>" so content files can name
// them ({"asset": "sprites/circle"}). Names:
//   circle, ring, rounded_rect, panel, button, button_pressed, background,
//   arrow, marker, marker_detected, pause, play, bar, bar_background, knob,
//   dot_done, dot_todo, white, vignette, vibration_on, vibration_off, marker_round,
//   marker_square, marker_diamond, settings, and per ability
//   (lasers, fireball, fist, wings, tentacles): icon_<ability> and
//   icon_<ability>_locked.

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/assets.h"
#include "engine/graphics/texture.h"
#include "engine/ui/rect_transform.h"

namespace sb {

class Sprite : public Asset {
 public:
  Ref<Texture> texture;
  Rect uv{0, 0, 1, 1};  // in 0..1 of the texture, origin bottom-left
  Vec2 pixelSize{0};
  Vec4 border{0};  // nine-slice insets in pixels: left, bottom, right, top
  bool HasBorder() const { return border != Vec4(0); }
};

class SpriteAtlas {
 public:
  // Builds the atlas (once) and registers every sprite; safe to call again
  // after Assets::Clear.
  static void Install();
  // A sprite by name ("circle"), or null.
  static Sprite* Get(std::string_view name);
  static Texture* AtlasTexture();
  static std::vector<std::string> Names();
};

}  // namespace sb
