/*
 * Records the rest position and scale at creation and animates away from them on each print. Print
 * stops the old tweens, resets, switches the object on and starts a move and a scale of equal
 * length. The end of the scale tween alone clears _isTweening and switches the object off.
 */
#include "game/ui/ui_float_text.h"

#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace game {

void UIFloatText::OnCreate() {
  _rectTransform.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform()));
  if (_rectTransform) _startPosition = _rectTransform->AnchoredPosition3D();
  _startScale = GetTransform().LocalScale();
}

void UIFloatText::ResetToDefault() {
  if (!_rectTransform) return;
  // The x is taken from wherever the text was last put, so a caller has to place it before Print.
  // Put at (40, 25, 0) with a rest y of 10, it starts from x 40, y 10.
  _startPosition.x = _rectTransform->AnchoredPosition3D().x;
  _rectTransform->SetAnchoredPosition3D(_startPosition);
  GetTransform().SetLocalScale(_startScale);
}

void UIFloatText::SetColor(sb::Color color) {
  if (_outputField) _outputField->SetColor(color);
}

void UIFloatText::Print(const std::string& value) {
  // A text taken while busy restarts: its old tweens must not finish it.
  _move.Kill();
  _scale.Kill();
  // The call is virtual, so a derived class can restore more than position and scale here.
  ResetToDefault();
  _isTweening = true;
  GetGameObject().SetActive(true);
  if (_outputField) _outputField->SetText(value);
  if (!_rectTransform) return;
  // _endPosition is an offset from the reset position: from y 10 the default (0, 100, 0) ends at y
  // 110.
  _move = sb::Tweens::MoveAnchored3D(*_rectTransform, _rectTransform->AnchoredPosition3D() + _endPosition, _duration)
              .SetUpdate(true);
  sb::Ref<UIFloatText> self(this);
  _scale = sb::Tweens::Scale(GetTransform(), _endScale, _duration)
               .SetEase(sb::Ease::Linear)
               .SetUpdate(true)
               .OnComplete([self] {
                 if (!self) return;
                 self->_isTweening = false;
                 self->GetGameObject().SetActive(false);
               });
}

void UIFloatText::Reflect(sb::TypeBuilder<UIFloatText>& t) {
  t.Field("_outputField", &UIFloatText::_outputField)
      .Field("_endPosition", &UIFloatText::_endPosition)
      .Field("_endScale", &UIFloatText::_endScale)
      .Field("_duration", &UIFloatText::_duration);
}

}  // namespace game
