#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"

namespace sb {

std::unique_ptr<Transform> MakeRectTransform() { return std::make_unique<RectTransform>(); }

void RectTransform::MarkLayoutDirty() { SetLocalPosition(LocalPosition()); }

// The parent's own rectangle, or a zero-size rect at the origin for a root
// (a Canvas root sets its size from the screen).
static Rect ParentRect(const RectTransform& self) {
  if (auto* p = dynamic_cast<const RectTransform*>(self.Parent())) {
    Rect r = p->LocalRect();
    // Express in the parent's local frame: its pivot is the origin.
    return {r.x, r.y, r.width, r.height};
  }
  return {};
}

Rect RectTransform::LocalRect() const {
  Rect pr = ParentRect(*this);
  // Parent rect relative to the parent's pivot.
  Vec2 amin = Vec2(pr.x, pr.y) + _anchorMin * Vec2(pr.width, pr.height);
  Vec2 amax = Vec2(pr.x, pr.y) + _anchorMax * Vec2(pr.width, pr.height);
  Vec2 size = (amax - amin) + _sizeDelta;
  Vec2 refPoint = amin + (amax - amin) * _pivot;
  Vec2 pivotPos = refPoint + AnchoredPosition();
  // Relative to our own pivot (which is our local origin).
  (void)pivotPos;
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::CanvasRect() const {
  Rect r = LocalRect();
  Vec3 origin = TransformPoint(Vec3(r.x, r.y, 0));
  Vec3 corner = TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0));
  return {std::min(origin.x, corner.x), std::min(origin.y, corner.y), std::abs(corner.x - origin.x),
          std::abs(corner.y - origin.y)};
}

void RectTransform::SetSize(Vec2 size) {
  Rect pr = ParentRect(*this);
  Vec2 spread = (_anchorMax - _anchorMin) * Vec2(pr.width, pr.height);
  SetSizeDelta(size - spread);
}

}  // namespace sb
