/*
 * Turns pointer events into the picture of a joystick, a ring with a knob that shifts inside it.
 * ApplyPlacement chooses between a floating ring, which a press switches on and centres, and a
 * fixed one that stays up; the press and release handlers branch on that choice. Presses and drags
 * share one conversion from screen pixels to the ring's local space, and move nothing when it
 * fails.
 */
#include "game/ui/new_joystick_handler.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/screen.h"
#include "game/ui/player_settings.h"

namespace game {

sb::RectTransform* NewJoystickHandler::Ring() const { return _joystickOutter ? &_joystickOutter->Rect() : nullptr; }
sb::RectTransform* NewJoystickHandler::Knob() const { return _joystickInner ? &_joystickInner->Rect() : nullptr; }

bool NewJoystickHandler::IsVisible() const { return _joystick && _joystick->ActiveInHierarchy(); }

void NewJoystickHandler::OnFirstFrame() {
  if (!_joystickOutter) return;
  // The outer image's object is what gets switched on and off; until it is set, ApplyPlacement and
  // OnPointerDown do nothing.
  _joystick.Reset(&_joystickOutter->GetGameObject());
  ApplyPlacement();
}

void NewJoystickHandler::ApplyPlacement() {
  if (!_joystick) return;
  const JoystickPlacement placement = PlayerSettings::JoystickInUse();
  _fixed = placement != JoystickPlacement::Floating;
  _joystick->SetActive(_fixed);
  if (_fixed) CenterRingAt(PlayerSettings::FixedJoystickCenter(placement, sb::Screen::SafeArea()));
}

bool NewJoystickHandler::ScreenToRingLocal(sb::Vec2 screenPixels, sb::Vec2& local) const {
  sb::RectTransform* ring = Ring();
  if (!ring) return false;
  sb::Canvas* canvas = _joystickOutter->GetCanvas();
  if (!canvas || canvas->Mode() != sb::CanvasMode::ScreenSpace) return false;
  local = ring->WorldToLocalPoint(sb::Vec3(canvas->ScreenToCanvas(screenPixels), 0));
  return true;
}

void NewJoystickHandler::OnPointerDown(const sb::PointerEvent& e) {
  if (!Ring() || !_joystick) return;
  _joystick->SetActive(true);
  if (_fixed)
    MoveKnobTo(e.position);
  else
    CenterRingAt(e.position);
}

void NewJoystickHandler::OnDrag(const sb::PointerEvent& e) { MoveKnobTo(e.position); }

void NewJoystickHandler::CenterRingAt(sb::Vec2 screenPixels) {
  sb::RectTransform* ring = Ring();
  sb::Vec2 local;
  if (!ring || !ScreenToRingLocal(screenPixels, local)) return;
  // Shift by the offset of the press from the ring's centre, so the centre
  // (not the pivot) lands under the finger.
  const sb::Vec2 offset = local - ring->LocalRect().Center();
  // Local points count from the pivot, so the pivot moves by the same offset as the centre. With
  // the centre at (100, 100) and a press at (130, 100), an unrotated ring shifts 30 right.
  ring->SetPosition(ring->TransformPoint(sb::Vec3(offset, 0)));
}

void NewJoystickHandler::MoveKnobTo(sb::Vec2 screenPixels) {
  sb::RectTransform* ring = Ring();
  sb::RectTransform* knob = Knob();
  if (!ring || !knob) return;
  sb::Vec2 local;
  if (!ScreenToRingLocal(screenPixels, local)) return;
  const sb::Vec2 size = ring->Size();
  if (size.x <= 0) return;
  // Both axes by the width, so the travel is round in ring widths.
  _inputVector = 2.0f * (local / size.x);
  // Only a vector longer than 1 is normalized, so a zero one is never divided by its length. On a
  // ring 220 wide, a point 55 right gives 0.5 and a knob at 0.5 * 220 / 2.75 = 40; a point 220
  // right is cut from 2 to 1, and the knob stops at 80.
  if (glm::length(_inputVector) > 1) _inputVector = glm::normalize(_inputVector);
  knob->SetAnchoredPosition(
      {_inputVector.x * size.x / kKnobTravelDivisor, _inputVector.y * size.y / kKnobTravelDivisor});
}

void NewJoystickHandler::OnEndDrag(const sb::PointerEvent& /*e*/) {
  _inputVector = sb::Vec2(0);
  if (sb::RectTransform* knob = Knob()) knob->SetAnchoredPosition(sb::Vec2(0));
}

void NewJoystickHandler::OnPointerUp(const sb::PointerEvent& e) {
  // A press alone does not move a floating ring's knob, so hiding the ring is enough here;
  // OnEndDrag recentres the knob after a drag.
  if (!_fixed) {
    if (_joystick) _joystick->SetActive(false);
    return;
  }
  // A fixed ring stays; its knob goes home, dragged or not.
  OnEndDrag(e);
}

void NewJoystickHandler::Reflect(sb::TypeBuilder<NewJoystickHandler>& t) {
  t.Field("_joystickOutter", &NewJoystickHandler::_joystickOutter)
      .Field("_joystickInner", &NewJoystickHandler::_joystickInner);
}

}  // namespace game
