#pragma once
// HorizontalLayoutGroup: lays out the active RectTransform children of its
// object in a row, left to right, with padding and spacing, each keeping
// its width (or sharing the width when ChildForceExpandWidth) and centred
// vertically unless ChildControlHeight stretches them. With FitWidth the
// row takes the width of its children and padding (a strip whose count of
// items changes keeps its background around them). Runs every frame
// before the UI is drawn or hit-tested, and on demand with Apply().

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace sb {

template <class T>
class TypeBuilder;

class HorizontalLayoutGroup : public Component {
 public:
  float Spacing() const { return _spacing; }
  void SetSpacing(float s) { _spacing = s; }
  // left, bottom, right, top, canvas units.
  void SetPadding(Vec4 p) { _padding = p; }
  void SetChildAlignmentCenter(bool centre) { _centre = centre; }
  void SetChildForceExpandWidth(bool on) { _forceExpandWidth = on; }
  void SetChildControlHeight(bool on) { _controlHeight = on; }
  void SetFitWidth(bool on) { _fitWidth = on; }

  void Apply();
  void OnLateUpdate() override { Apply(); }
  static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);

 private:
  float _spacing = 10;
  Vec4 _padding{0};
  bool _centre = true;
  bool _forceExpandWidth = false;
  bool _controlHeight = false;
  bool _fitWidth = false;
};

}  // namespace sb
