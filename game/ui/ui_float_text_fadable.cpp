/*
 * Adds a fade to the base animation: the label's colour is kept at creation, put back by each
 * reset, and then faded to _endAlpha over the base's duration.
 */
#include "game/ui/ui_float_text_fadable.h"

#include "engine/tween/visual_tweens.h"
#include "engine/ui/label.h"

namespace game {

void UIFloatTextFadable::OnCreate() {
  UIFloatText::OnCreate();
  if (_outputField) _startColor = _outputField->GetColor();
}

void UIFloatTextFadable::ResetToDefault() {
  UIFloatText::ResetToDefault();
  if (_outputField) _outputField->SetColor(_startColor);
}

void UIFloatTextFadable::Print(const std::string& value) {
  // Stopped before the base print, whose reset puts _startColor back; an old fade left running
  // would go on changing that colour.
  _fade.Kill();
  UIFloatText::Print(value);
  if (_outputField) _fade = sb::Tweens::Fade(*_outputField, _endAlpha, Duration()).SetEase(_fadeEase);
}

void UIFloatTextFadable::Reflect(sb::TypeBuilder<UIFloatTextFadable>& t) {
  t.Field("_endAlpha", &UIFloatTextFadable::_endAlpha).Field("_fadeEase", &UIFloatTextFadable::_fadeEase);
}

}  // namespace game
