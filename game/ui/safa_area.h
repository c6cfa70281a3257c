#pragma once
// SafaArea: fits a full-screen panel into the screen's safe area (away
// from notches and rounded corners) by setting its anchors, once, when the
// component is created. A later change of the safe area (a rotation) is
// not followed.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"

namespace game {

class SafaArea : public sb::Component {
 public:
  // Anchors = the safe area as fractions of the screen size.
  void UpdateSafeArea();

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<SafaArea>& t);

 private:
  sb::Ref<sb::RectTransform> _rectTransform;
};

}  // namespace game
