#include "engine/ui/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/screen.h"

namespace sb {

ScreenLayout ScreenLayout::Fit(int windowWidth, int windowHeight, Insets insets) {
  ScreenLayout l;
  const int w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
  l.width = w, l.height = h;
  if (static_cast<float>(w) / h > kWidestPortrait) {
    l.width = std::clamp(static_cast<int>(std::lround(h * kColumnAspect)), 1, w);
    l.x = (w - l.width) / 2;
    l.letterboxed = true;
  }
  // The insets' rectangle in window pixels, cut down to the column.
  const float x0 = std::max<float>(l.x, std::clamp(insets.left, 0, w));
  const float x1 = std::min<float>(l.x + l.width, w - std::clamp(insets.right, 0, w));
  const float y0 = std::max<float>(l.y, std::clamp(insets.bottom, 0, h));
  const float y1 = std::min<float>(l.y + l.height, h - std::clamp(insets.top, 0, h));
  // Insets that leave nothing (larger than the window) fall back to the whole column.
  if (x1 - x0 < 1 || y1 - y0 < 1) l.safeArea = {0, 0, static_cast<float>(l.width), static_cast<float>(l.height)};
  else l.safeArea = {x0 - l.x, y0 - l.y, x1 - x0, y1 - y0};
  return l;
}

void ScreenLayout::ApplyToScreen() const {
  Screen::SetSize(width, height);
  if (safeArea == Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}) Screen::ClearSafeArea();
  else Screen::SetSafeArea(safeArea);
}

}  // namespace sb
