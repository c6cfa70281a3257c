#pragma once
// Where a UI element is on the screen, in pixels (origin bottom-left): its
// rectangle under the outermost screen canvas above it, for tests that tap
// buttons or check a layout against the safe area.

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

inline sb::Canvas* RootCanvas(sb::Transform& t) {
  sb::Canvas* found = nullptr;
  for (sb::Transform* p = &t; p; p = p->Parent())
    if (auto* c = p->GetGameObject().GetComponent<sb::Canvas>()) found = c;
  return found;
}

inline sb::Rect ToPixels(sb::Transform& t, const sb::Rect& canvasUnits) {
  sb::Canvas* canvas = RootCanvas(t);
  const float k = canvas ? canvas->ScaleFactor() : 1.0f;
  return {canvasUnits.x * k, canvasUnits.y * k, canvasUnits.width * k, canvasUnits.height * k};
}

inline sb::Rect Pixels(sb::Transform& t) { return ToPixels(t, static_cast<sb::RectTransform&>(t).CanvasRect()); }

}  // namespace testing_support
