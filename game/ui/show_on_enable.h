#pragma once
// ShowOnEnable: starts an element's Show whenever its own object is
// switched on. The result screen's reveal hangs on it: the screen's Show
// activates it, the panel's tweener animates in, and the tweener's Showed
// starts the count-up through a scene binding.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/ui/ui_element.h"

namespace game {

class ShowOnEnable : public sb::Component {
 public:
  void SetElement(UIElement* element) { _element.Reset(element); }

  void OnEnable() override;

  static void Reflect(sb::TypeBuilder<ShowOnEnable>& t);

 private:
  sb::Ref<UIElement> _element;
};

}  // namespace game
