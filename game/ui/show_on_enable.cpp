/*
 * Calls the element's Show with an empty callback each time OnEnable runs.
 */
#include "game/ui/show_on_enable.h"

namespace game {

void ShowOnEnable::OnEnable() {
  if (_element) _element->Show(UIElement::Action());
}

void ShowOnEnable::Reflect(sb::TypeBuilder<ShowOnEnable>& t) { t.Field("_element", &ShowOnEnable::_element); }

}  // namespace game
