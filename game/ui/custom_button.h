#pragma once
// CustomButton: the game's touch button, on a UI image. A press sinks the
// button by _pressingDepth (canvas units, along its own down axis) and shows
// the pressed picture if there is one, then raises _pointerDown; the release
// lifts it back and restores the picture; a tap (press and release on the
// button) raises _actions. While IgnorePress is set the button does nothing
// at all; a disabled button gets no pointer notifications.
//
// The sink and the lift are relative moves: they balance only when every
// press is followed by its release, which the pointer routing guarantees
// while the button stays enabled and active.
//
// The button takes presses and taps only: a drag that starts on it goes to
// whatever drags below it (a strip of cards with buy buttons), and the
// press pops back up without a tap.

#include "engine/event/event.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/ui/ui_element.h"

namespace game {

class CustomButton : public sb::Component, public sb::PointerFilter {
 public:
  // What a tap does (scene bindings).
  sb::Event<>& Actions() { return _actions; }
  // What a press does (scene bindings).
  sb::Event<>& PointerDown() { return _pointerDown; }

  bool IgnorePress() const { return _ignorePress; }
  void SetIgnorePress(bool ignore) { _ignorePress = ignore; }

  void SetClickedSprite(sb::Sprite* sprite) { _clickedSprite.Reset(sprite); }
  void SetPressingDepth(float depth) { _pressingDepth = depth; }
  float PressingDepth() const { return _pressingDepth; }

  bool WantsPointer() const override { return true; }
  uint32_t PointerEvents() const override { return sb::kPointerDown | sb::kPointerUp | sb::kPointerTap; }
  void OnPointerDown(const sb::PointerEvent& e) override;
  void OnPointerUp(const sb::PointerEvent& e) override;
  void OnPointerTap(const sb::PointerEvent& e) override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<CustomButton>& t);

 private:
  // Takes the image, its picture and the rectangle, once. A press can come
  // on the very frame the button's screen is switched on, before its first
  // frame step; it takes them then.
  void TakeParts();
  void Sink(float depth);

  sb::Ref<sb::Sprite> _clickedSprite;
  float _pressingDepth = 12;
  sb::Event<> _actions;
  sb::Event<> _pointerDown;
  bool _ignorePress = false;
  sb::Ref<sb::Image> _buttonImage;
  sb::Ref<sb::Sprite> _defaultSprite;
  sb::Ref<sb::RectTransform> _selfRTransform;
  bool _partsTaken = false;
};

}  // namespace game
