#pragma once
// ScreenLayout: where the game sits in a window and which part of it is
// safe from notches and rounded corners.
//
// The game is laid out for portrait phones. A portrait window (up to 3:4)
// is all game; anything wider, a landscape desktop window above all, gets a
// 9:16 portrait column in its middle with black bars on both sides, so the
// screens never stretch across a landscape and overlap.
//
// Safe-area insets come from the platform (or --safe-area) as pixels cut
// off each edge of the window; the safe area is what is left of them inside
// the game's column.

#include "engine/ui/rect_transform.h"

namespace sb {

struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

struct ScreenLayout {
  // The game's part of the window: drawable pixels, origin bottom-left.
  int x = 0, y = 0, width = 1, height = 1;
  // The safe area in the game's own pixels (origin at its lower-left corner).
  Rect safeArea{0, 0, 1, 1};
  bool letterboxed = false;

  // Window pixels (origin bottom-left) to the game's pixels.
  Vec2 ToGame(Vec2 windowPixels) const { return windowPixels - Vec2(x, y); }
  bool Contains(Vec2 windowPixels) const {
    return windowPixels.x >= x && windowPixels.x < x + width && windowPixels.y >= y && windowPixels.y < y + height;
  }

  // Widest window that is still laid out edge to edge, and the column's shape beyond it.
  static constexpr float kWidestPortrait = 3.0f / 4.0f;
  static constexpr float kColumnAspect = 9.0f / 16.0f;

  static ScreenLayout Fit(int windowWidth, int windowHeight, Insets insets = {});
  // Makes the Screen the game's column and its safe area.
  void ApplyToScreen() const;
};

}  // namespace sb
