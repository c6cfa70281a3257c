#pragma once
// PageItem3D: one item of a 3D strip (with a collider). A tap on it raises
// Clicked with its page number; a drag that ends on it is no tap.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/ui/pointer_router.h"

namespace game {

class PageItem3D : public sb::Component, public sb::PointerFilter {
 public:
  sb::Event<int> Clicked;

  int Index() const { return _index; }
  void SetIndex(int index) { _index = index; }

  bool WantsPointer() const override { return true; }
  // Presses and drags go on to the strip above.
  uint32_t PointerEvents() const override { return sb::kPointerTap; }
  void OnPointerTap(const sb::PointerEvent& e) override {
    if (!e.dragging) Clicked.Invoke(_index);
  }

  static void Reflect(sb::TypeBuilder<PageItem3D>& t) {
    t.Field("Clicked", &PageItem3D::Clicked).Field("_index", &PageItem3D::_index);
  }

 private:
  int _index = 0;
};

}  // namespace game
