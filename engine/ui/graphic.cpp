/*
 * Ties a drawn element to its RectTransform and its nearest canvas, both looked up on each call,
 * and registers the fields graphics share.
 */
#include "engine/ui/graphic.h"

#include <cassert>

#include "engine/core/game_object.h"
#include "engine/data/registry.h"
#include "engine/ui/canvas.h"

namespace sb {

// Precondition: the object's transform is a RectTransform.
RectTransform& Graphic::Rect() const {
  auto* rt = dynamic_cast<RectTransform*>(&GetTransform());
  assert(rt && "a UI graphic lives on an object made with a RectTransform");
  return *rt;
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("_color", &Graphic::_color).Field("_raycastTarget", &Graphic::_raycastTarget);
}

}  // namespace sb
