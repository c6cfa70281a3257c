#pragma once
// UIFloatText: one text that pops out where it is put, drifts by _endPosition,
// scales to _endScale and switches itself off. The drift and the scale run on
// unscaled time, so a floating text finishes while the game is paused.

#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace sb {
class Label;
class RectTransform;
}

namespace game {

class UIFloatText : public sb::Component {
 public:
  // From a print until the scale tween ends (the object is then switched off).
  bool IsTweening() const { return _isTweening; }
  sb::RectTransform* RectTransform() const { return _rectTransform.Get(); }

  // Restarts the animation from the rest height and scale with this text.
  virtual void Print(const std::string& value);
  // Keeps the current x, goes back to the rest y, z and scale.
  virtual void ResetToDefault();
  void SetColor(sb::Color color);

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<UIFloatText>& t);

 protected:
  sb::Ref<sb::Label> _outputField;
  sb::Vec3 _endPosition{0, 100, 0};
  sb::Vec3 _endScale{1.0f};
  float _duration = 1.0f;
  float Duration() const { return _duration; }

 private:
  bool _isTweening = false;
  sb::Ref<sb::RectTransform> _rectTransform;
  sb::Vec3 _startPosition{0};
  sb::Vec3 _startScale{1};
  sb::Tween _move;
  sb::Tween _scale;
};

}  // namespace game
