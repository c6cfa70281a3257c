/*
 * Stretches a rectangle over the safe area through its anchors, at creation or when UpdateSafeArea
 * is called.
 */
#include "game/ui/safa_area.h"

#include "engine/ui/screen.h"

namespace game {

void SafaArea::OnCreate() {
  _rectTransform.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform()));
  UpdateSafeArea();
}

void SafaArea::UpdateSafeArea() {
  if (!_rectTransform) return ReportFault("not on a UI object");
  const sb::Rect safe = sb::Screen::SafeArea();
  const sb::Vec2 screen = sb::Screen::Size();
  // A safe area from y 100 to 1900 on a screen 2000 high gives anchors 0.05 and 0.95.
  _rectTransform->SetAnchors(safe.Min() / screen, safe.Max() / screen);
}

void SafaArea::Reflect(sb::TypeBuilder<SafaArea>& t) { t.Method("UpdateSafeArea", &SafaArea::UpdateSafeArea); }

}  // namespace game
