/*
 * Registers both events and the Show and Hide overloads without a callback; the casts choose them,
 * as the bare names are ambiguous.
 */
#include "game/ui/ui_element.h"

namespace game {

void UIElement::Reflect(sb::TypeBuilder<UIElement>& t) {
  t.Field("Showed", &UIElement::Showed)
      .Field("Hid", &UIElement::Hid)
      .Method("Show", static_cast<void (UIElement::*)()>(&UIElement::Show))
      .Method("Hide", static_cast<void (UIElement::*)()>(&UIElement::Hide));
}

}  // namespace game
