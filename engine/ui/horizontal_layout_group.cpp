#include "engine/ui/horizontal_layout_group.h"

#include "engine/core/game_object.h"
#include "engine/data/registry.h"

namespace sb {

// A child takes part in the row while it is an active RectTransform.
static RectTransform* RowChild(Transform* c) {
  auto* rt = dynamic_cast<RectTransform*>(c);
  return rt && rt->GetGameObject().ActiveSelf() ? rt : nullptr;
}

void HorizontalLayoutGroup::Apply() {
  auto* self = dynamic_cast<RectTransform*>(&GetTransform());
  if (!self) return;
  // Walks over the children instead of a list of them: this runs every
  // frame and must not allocate. Placing a child never adds or removes one.
  size_t count = 0;
  for (Transform* c : self->Children())
    if (RowChild(c)) ++count;
  if (count == 0) return;
  Rect r = self->LocalRect();
  float availW = r.width - _padding.x - _padding.z;
  float availH = r.height - _padding.y - _padding.w;
  float gaps = _spacing * static_cast<float>(count - 1);
  float shared = (availW - gaps) / static_cast<float>(count);
  float total = gaps;
  for (Transform* c : self->Children())
    if (RectTransform* k = RowChild(c)) total += _forceExpandWidth ? shared : k->LocalRectIn(r).width;
  if (_fitWidth && !_forceExpandWidth) {
    const float width = total + _padding.x + _padding.z;
    if (r.width != width) {
      self->SetSizeDelta({self->SizeDelta().x + width - r.width, self->SizeDelta().y});
      r = self->LocalRect();
    }
    availW = total;
  }
  float x = _padding.x + (_centre ? (availW - total) * 0.5f : 0.0f);
  for (Transform* c : self->Children()) {
    RectTransform* k = RowChild(c);
    if (!k) continue;
    Vec2 size = k->LocalRectIn(r).Size();
    if (_forceExpandWidth) size.x = shared;
    if (_controlHeight) size.y = availH;
    // Anchored at the lower-left corner so positions read as offsets in the row.
    if (k->AnchorMin() != Vec2(0) || k->AnchorMax() != Vec2(0)) k->SetAnchors(Vec2(0), Vec2(0));
    if (k->SizeDelta() != size) k->SetSizeDelta(size);
    float y = _padding.y + (availH - size.y) * 0.5f;
    Vec2 p(x + k->Pivot().x * size.x, y + k->Pivot().y * size.y);
    if (k->AnchoredPosition() != p) k->SetAnchoredPosition(p);
    x += size.x + _spacing;
  }
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
  t.Field("_spacing", &HorizontalLayoutGroup::_spacing)
      .Field("_padding", &HorizontalLayoutGroup::_padding)
      .Field("_childAlignmentCenter", &HorizontalLayoutGroup::_centre)
      .Field("_childForceExpandWidth", &HorizontalLayoutGroup::_forceExpandWidth)
      .Field("_childControlHeight", &HorizontalLayoutGroup::_controlHeight)
      .Field("_fitWidth", &HorizontalLayoutGroup::_fitWidth)
      .Method("Apply", &HorizontalLayoutGroup::Apply);
}

}  // namespace sb
