#pragma once
// Slider: a value dragged along a horizontal track by the pointer. The
// element's own rect is the track (and what takes the pointer: give it, or
// a child, a raycast-target graphic); a press jumps the value to the point
// under the finger and a drag follows it, so a tap sets it and a slide
// tunes it.
//
// The fill rect, if set, stretches from the track's left edge to the value
// (its anchor maximum x); the handle rect, if set, is anchored at the value
// (both anchors' x). Both are laid out whenever the value changes, by the
// pointer or by SetValue.

#include "engine/core/component.h"
#include "engine/event/event.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"

namespace sb {

template <class T>
class TypeBuilder;

class Slider : public Component, public PointerFilter {
 public:
  // Raised with the new value when the pointer changes it (not by SetValue).
  Event<float> ValueChanged;

  float Value() const { return _value; }
  // Clamped to MinValue..MaxValue (and rounded when WholeNumbers); raises nothing.
  void SetValue(float value);
  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  void SetRange(float minValue, float maxValue);
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool on) { _wholeNumbers = on, SetValue(_value); }
  void SetFillRect(RectTransform* fill) { _fillRect.Reset(fill), Lay(); }
  void SetHandleRect(RectTransform* handle) { _handleRect.Reset(handle), Lay(); }
  // The value as a fraction of the range, 0..1.
  float NormalizedValue() const;

  // The value a screen point (pixels) stands for: its place along the
  // track, clamped to the ends. The current value when the track is on no
  // screen canvas.
  float ValueAtScreenPoint(Vec2 pixels) const;

  bool WantsPointer() const override { return true; }
  uint32_t PointerEvents() const override { return kPointerDown | kBeginDrag | kDrag | kEndDrag; }
  void OnPointerDown(const PointerEvent& e) override { Follow(e.position); }
  void OnBeginDrag(const PointerEvent& e) override { Follow(e.position); }
  void OnDrag(const PointerEvent& e) override { Follow(e.position); }
  void OnEnable() override { Lay(); }

  static void Reflect(TypeBuilder<Slider>& t);

 private:
  void Follow(Vec2 pixels);
  float Clamped(float value) const;
  // Places the fill and the handle at the value.
  void Lay();

  Ref<RectTransform> _fillRect;
  Ref<RectTransform> _handleRect;
  float _minValue = 0;
  float _maxValue = 1;
  bool _wholeNumbers = false;
  float _value = 1;
};

}  // namespace sb
