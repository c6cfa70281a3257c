/*
 * Turns pointer notifications into the button's look and its two events. Press and release run the
 * same steps with opposite depth; a tap only raises its event. The parts they need are taken by
 * whichever comes first: the first frame, a press or a release.
 */
#include "game/ui/custom_button.h"

#include "engine/core/game_object.h"

namespace game {

void CustomButton::OnFirstFrame() { TakeParts(); }

void CustomButton::TakeParts() {
  // Runs once: a second pass during a press would record the pressed picture as the one to
  // restore.
  if (_partsTaken) return;
  _partsTaken = true;
  _buttonImage.Reset(GetComponent<sb::Image>());
  _defaultSprite.Reset(_buttonImage ? _buttonImage->GetSprite() : nullptr);
  _selfRTransform.Reset(dynamic_cast<sb::RectTransform*>(&GetTransform()));
}

void CustomButton::Sink(float depth) {
  if (!_selfRTransform) return;
  // Along the button's own down axis, in world (canvas) units: a scaled
  // button sinks as far as an unscaled one.
  _selfRTransform->Translate(_selfRTransform->Rotation() * sb::Vec3(0, -depth, 0));
}

void CustomButton::OnPointerDown(const sb::PointerEvent&) {
  if (_ignorePress) return;
  TakeParts();
  Sink(_pressingDepth);
  if (_clickedSprite && _buttonImage) _buttonImage->SetSprite(_clickedSprite.Get());
  _pointerDown.Invoke();
}

void CustomButton::OnPointerUp(const sb::PointerEvent&) {
  if (_ignorePress) return;
  TakeParts();
  // Undoes the press: with the default depth of 12 the button went 12 units down and now goes 12
  // up.
  Sink(-_pressingDepth);
  if (_clickedSprite && _buttonImage) _buttonImage->SetSprite(_defaultSprite.Get());
}

void CustomButton::OnPointerTap(const sb::PointerEvent&) {
  if (_ignorePress) return;
  _actions.Invoke();
}

void CustomButton::Reflect(sb::TypeBuilder<CustomButton>& t) {
  t.Field("_clickedSprite", &CustomButton::_clickedSprite)
      .Field("_pressingDepth", &CustomButton::_pressingDepth)
      .Field("_actions", &CustomButton::_actions)
      .Field("_pointerDown", &CustomButton::_pointerDown)
      .Field("IgnorePress", &CustomButton::_ignorePress)
      .Method("SetIgnorePress", &CustomButton::SetIgnorePress);
}

}  // namespace game
