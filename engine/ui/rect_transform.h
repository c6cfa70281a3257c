#pragma once
// RectTransform: a Transform for UI elements, placed inside the parent's
// rectangle by anchors (fractions of the parent rect), a pivot (fraction of
// its own rect) and an anchored position (pixels from the anchor reference
// point to the pivot). Size comes from sizeDelta plus the anchors' spread.

#include "engine/core/transform.h"

namespace sb {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 Size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Transform {
 public:
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  Vec2 AnchoredPosition() const { return Vec2(LocalPosition()); }
  Vec3 AnchoredPosition3D() const { return LocalPosition(); }
  void SetAnchorMin(Vec2 v) { _anchorMin = v; MarkLayoutDirty(); }
  void SetAnchorMax(Vec2 v) { _anchorMax = v; MarkLayoutDirty(); }
  void SetPivot(Vec2 v) { _pivot = v; MarkLayoutDirty(); }
  void SetSizeDelta(Vec2 v) { _sizeDelta = v; MarkLayoutDirty(); }
  void SetAnchoredPosition(Vec2 p) { SetLocalPosition(Vec3(p, LocalPosition().z)); }
  void SetAnchoredPosition3D(Vec3 p) { SetLocalPosition(p); }

  // The rectangle in the parent rect's space, relative to the parent's pivot... see .cpp.
  Rect LocalRect() const;
  // The rectangle in canvas pixels (origin bottom-left of the canvas).
  Rect CanvasRect() const;
  // Size in canvas units.
  Vec2 Size() const { return LocalRect().Size(); }
  void SetSize(Vec2 size);

 private:
  void MarkLayoutDirty();
  Vec2 _anchorMin{0.5f}, _anchorMax{0.5f}, _pivot{0.5f}, _sizeDelta{100, 100};
};

}  // namespace sb
