#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"

namespace sb {

std::unique_ptr<Transform> MakeRectTransform() { return std::make_unique<RectTransform>(); }

// A root, or an element under a plain Transform, lays out against a
// zero-size rect at the parent's origin (a Canvas sizes its own root).
Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(Parent())) return p->LocalRect();
  return {};
}

Vec2 RectTransform::ReferencePoint() const {
  Rect pr = ParentRect();
  Vec2 amin = pr.Min() + _anchorMin * pr.Size();
  Vec2 amax = pr.Min() + _anchorMax * pr.Size();
  return amin + (amax - amin) * _pivot;
}

Rect RectTransform::LocalRect() const { return LocalRectIn(ParentRect()); }

Rect RectTransform::LocalRectIn(const Rect& pr) const {
  Vec2 size = (_anchorMax - _anchorMin) * pr.Size() + _sizeDelta;
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::RectInParent() const {
  Rect r = LocalRect();
  Vec2 origin = Vec2(LocalPosition());
  return {r.x + origin.x, r.y + origin.y, r.width, r.height};
}

Rect RectTransform::CanvasRect() const {
  Rect r = LocalRect();
  Vec2 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 4; ++i) {
    Vec3 c = TransformPoint(Vec3((i & 1) ? r.x + r.width : r.x, (i & 2) ? r.y + r.height : r.y, 0));
    lo = glm::min(lo, Vec2(c)), hi = glm::max(hi, Vec2(c));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::WorldToLocalPoint(Vec3 world) const {
  Vec3 local = InverseTransformPoint(world);
  return Vec2(local);
}

bool RectTransform::ContainsWorldPoint(Vec3 world) const { return LocalRect().Contains(WorldToLocalPoint(world)); }

void RectTransform::ApplyAnchored() {
  Vec3 local(ReferencePoint() + Vec2(_anchored), _anchored.z);
  _writtenLocal = local;
  _layoutParent = Parent();
  _applying = true;
  SetLocalPosition(local);
  _applying = false;
}

void RectTransform::RefreshChildren() {
  for (Transform* c : Children())
    if (auto* rt = dynamic_cast<RectTransform*>(c)) {
      rt->ApplyAnchored();
      rt->RefreshChildren();
    }
}

void RectTransform::OnTransformChanged() {
  if (_applying) return;
  if (Parent() != _layoutParent) {
    // Moved under another parent: if the local position was kept, keep the
    // anchored position too (a fresh instance under a canvas lands where its
    // anchors say); if the world pose was kept, the anchored position follows it.
    if (LocalPosition() == _writtenLocal) {
      ApplyAnchored();
      RefreshChildren();
      return;
    }
    _layoutParent = Parent();
  } else if (LocalPosition() == _writtenLocal) {
    return;  // only something above moved
  }
  Vec3 local = LocalPosition();
  _anchored = Vec3(Vec2(local) - ReferencePoint(), local.z);
  _writtenLocal = local;
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, _anchorMax); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(_anchorMin, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  _anchorMin = min;
  _anchorMax = max;
  ApplyAnchored();
  RefreshChildren();
}

void RectTransform::SetPivot(Vec2 v) {
  _pivot = v;
  ApplyAnchored();
  RefreshChildren();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  _sizeDelta = v;
  ApplyAnchored();
  RefreshChildren();
}

void RectTransform::SetAnchoredPosition3D(Vec3 p) {
  _anchored = p;
  ApplyAnchored();
}

void RectTransform::SetSize(Vec2 size) {
  Vec2 spread = (_anchorMax - _anchorMin) * ParentRect().Size();
  SetSizeDelta(size - spread);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vec2 s = Size();
  s[axis] = size;
  SetSize(s);
}

}  // namespace sb
