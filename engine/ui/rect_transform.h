#pragma once
// RectTransform: a Transform for UI elements, placed inside the parent's
// rectangle.
//
//   anchors     AnchorMin/AnchorMax, fractions (0..1) of the parent rect;
//               equal anchors pin a point, different ones stretch.
//   size        (AnchorMax - AnchorMin) * parent size + SizeDelta.
//   pivot       fraction of the own rect that is the local origin.
//   anchored position  canvas units from the anchor reference point (the
//               anchor rectangle's point at the pivot fraction) to the pivot;
//               z is the local z.
//
// The anchored position is the source of truth: when the parent's rect, the
// anchors or the pivot change, or the element moves to another parent
// without keeping its world pose, the local position follows so the
// anchored position stays. Setting the local position directly (a tween of
// a local position) moves the anchored position by the same amount.
//
// Under a screen-space Canvas the world space of UI is canvas units with the
// origin at the canvas's lower-left corner.

#include "engine/core/transform.h"

namespace sb {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 Size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
 public:
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  Vec2 AnchoredPosition() const { return Vec2(_anchored); }
  Vec3 AnchoredPosition3D() const { return _anchored; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 p) { SetAnchoredPosition3D(Vec3(p, _anchored.z)); }
  void SetAnchoredPosition3D(Vec3 p);

  // The own rectangle in local space: its lower-left is -pivot * size.
  Rect LocalRect() const;
  // The same, for a parent whose own rectangle is known (LocalRect walks up
  // to the root for it: a caller going over the children of one rect
  // measures that rect once).
  Rect LocalRectIn(const Rect& parentRect) const;
  // The rectangle in the parent's local space (its pivot is the origin).
  Rect RectInParent() const;
  // The axis-aligned bounds of the rectangle in world space (canvas units
  // under a screen canvas).
  Rect CanvasRect() const;
  // Size in canvas units.
  Vec2 Size() const { return LocalRect().Size(); }
  // Changes SizeDelta so the size becomes size, whatever the anchors.
  void SetSize(Vec2 size);
  void SetSizeWithCurrentAnchors(int axis, float size);

  // A world point (canvas units) to this rect's local space, and whether a
  // world point lies inside the rect (rotation and scale respected).
  Vec2 WorldToLocalPoint(Vec3 world) const;
  bool ContainsWorldPoint(Vec3 world) const;

  // Re-applies the layout to every RectTransform below (after a change of
  // this rect's size); called by the setters, and by Canvas on resize.
  void RefreshChildren();

 protected:
  void OnTransformChanged() override;

 private:
  Rect ParentRect() const;
  Vec2 ReferencePoint() const;
  // Writes the local position from the anchored position.
  void ApplyAnchored();

  Vec2 _anchorMin{0.5f}, _anchorMax{0.5f}, _pivot{0.5f}, _sizeDelta{100, 100};
  Vec3 _anchored{0};
  Vec3 _writtenLocal{0};
  const Transform* _layoutParent = nullptr;
  bool _applying = false;
};

std::unique_ptr<Transform> MakeRectTransform();

}  // namespace sb
