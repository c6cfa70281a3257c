#pragma once
// Screen: the size of the window's drawable area in pixels and the part of
// it that is safe from notches and rounded corners. The app sets them each
// frame; headless runs keep the portrait default of 540 x 960.

#include "engine/ui/rect_transform.h"

namespace sb {

class Screen {
 public:
  static int Width() { return _width; }
  static int Height() { return _height; }
  static Vec2 Size() { return {static_cast<float>(_width), static_cast<float>(_height)}; }
  // Pixels, origin bottom-left; the whole screen unless the platform says otherwise.
  static Rect SafeArea() { return _hasSafeArea ? _safeArea : Rect{0, 0, static_cast<float>(_width), static_cast<float>(_height)}; }
  // Pixels per inch as the platform reports it (96 on a plain desktop).
  static float Dpi() { return _dpi; }

  static void SetSize(int width, int height) { _width = width > 0 ? width : 1, _height = height > 0 ? height : 1; }
  static void SetSafeArea(Rect r) { _safeArea = r, _hasSafeArea = true; }
  static void ClearSafeArea() { _hasSafeArea = false; }
  static void SetDpi(float dpi) { _dpi = dpi; }
  // Back to 540 x 960 with no safe-area inset (tests).
  static void Reset() { _width = 540, _height = 960, _hasSafeArea = false, _dpi = 96; }

 private:
  static inline int _width = 540, _height = 960;
  static inline Rect _safeArea{};
  static inline bool _hasSafeArea = false;
  static inline float _dpi = 96;
};

}  // namespace sb
