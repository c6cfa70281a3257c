#pragma once
// Graphic: the drawn part of a UI element (Image, Label). Graphics draw in
// hierarchy order under their canvas: later siblings on top. A graphic with
// RaycastTarget() takes the pointer at its rectangle; the pointer goes to
// the topmost one, and from it up the hierarchy to the first object with an
// enabled pointer-handling component.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"

namespace sb {

template <class T>
class TypeBuilder;
class Canvas;

class Graphic : public Component {
 public:
  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }

  RectTransform& Rect() const;
  // The nearest Canvas above (or on) this object, or null.
  Canvas* GetCanvas() const;
  // The colour with the alpha of every CanvasGroup-like parent applied (just the colour for now).
  Color DrawColor() const { return _color; }

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  Color _color = Color::White();
  bool _raycastTarget = true;
};

}  // namespace sb
