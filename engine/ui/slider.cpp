/*
 * Turns pointer positions into a value within a range and moves the fill and handle to match. Code
 * sets the value through SetValue, silently, while the pointer handlers go through Follow, which
 * raises ValueChanged. Both routes pass the value through Clamped and end in Lay.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/registry.h"
#include "engine/ui/canvas.h"

namespace sb {

float Slider::Clamped(float value) const {
  // NaN would pass through std::clamp unchanged, so it becomes the minimum, as does either
  // infinity.
  if (!std::isfinite(value)) value = _minValue;
  value = std::clamp(value, _minValue, _maxValue);
  return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
  _value = Clamped(value);
  Lay();
}

void Slider::SetRange(float minValue, float maxValue) {
  _minValue = minValue;
  // std::clamp needs ordered bounds, so an inverted range collapses onto minValue.
  _maxValue = std::max(minValue, maxValue);
  SetValue(_value);
}

float Slider::NormalizedValue() const {
  const float span = _maxValue - _minValue;
  return span > 0 ? (_value - _minValue) / span : 0.0f;
}

float Slider::ValueAtScreenPoint(Vec2 pixels) const {
  auto* track = dynamic_cast<RectTransform*>(&GetTransform());
  Canvas* canvas = GetComponentInParent<Canvas>();
  if (!track || !canvas || canvas->Mode() != CanvasMode::ScreenSpace) return _value;
  const Vec2 local = track->WorldToLocalPoint(Vec3(canvas->ScreenToCanvas(pixels), 0));
  const sb::Rect rect = track->LocalRect();
  if (rect.width <= 0) return _value;
  const float t = std::clamp((local.x - rect.x) / rect.width, 0.0f, 1.0f);
  // With a range of 0 to 10, a point three quarters along gives 7.5, or 8 with whole numbers.
  return Clamped(_minValue + t * (_maxValue - _minValue));
}

void Slider::Follow(Vec2 pixels) {
  const float value = ValueAtScreenPoint(pixels);
  if (value == _value) return;
  // Stored before the event, so listeners that read Value() see the new one.
  _value = value;
  Lay();
  ValueChanged.Invoke(_value);
}

void Slider::Lay() {
  const float t = NormalizedValue();
  if (RectTransform* fill = _fillRect.Get()) fill->SetAnchorMax(Vec2(t, fill->AnchorMax().y));
  if (RectTransform* handle = _handleRect.Get())
    handle->SetAnchors(Vec2(t, handle->AnchorMin().y), Vec2(t, handle->AnchorMax().y));
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Field("_fillRect", &Slider::_fillRect)
      .Field("_handleRect", &Slider::_handleRect)
      .Field("_minValue", &Slider::_minValue)
      .Field("_maxValue", &Slider::_maxValue)
      .Field("_wholeNumbers", &Slider::_wholeNumbers)
      .Field("_value", &Slider::_value)
      .Field("ValueChanged", &Slider::ValueChanged);
}

}  // namespace sb
