#pragma once
// NewJoystickHandler: the on-screen joystick drawn under the finger. A
// display only: the steering reads the raw pointer, not this.
//
// Sits on a UI element that takes the pointer over the area where the player
// may touch (usually the whole screen). The ring appears where the finger
// goes down and hides when it comes up; the knob follows the drag within an
// ellipse of half-axes ring width / 2.75 and ring height / 2.75.
//
// With the joystick fixed in a corner (PlayerSettings::Joystick) the ring
// stays at that corner's centre and shows all the time; a finger anywhere
// moves its knob.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class GameObject;
class Image;
class RectTransform;
}

namespace game {

class NewJoystickHandler : public sb::Component {
 public:
  // Knob travel from its anchor as a fraction of the ring's size.
  static constexpr float kKnobTravelDivisor = 2.75f;

  // The knob's offset as a fraction of its travel; length at most 1.
  sb::Vec2 InputVector() const { return _inputVector; }
  // Whether the ring shows; false before the first frame.
  bool IsVisible() const;

  // Places the ring for the stored placement (the settings panel calls it
  // when the player picks another).
  void ApplyPlacement();

  void OnFirstFrame() override;
  bool WantsPointer() const override { return true; }
  void OnPointerDown(const sb::PointerEvent& e) override;
  void OnPointerUp(const sb::PointerEvent& e) override;
  void OnDrag(const sb::PointerEvent& e) override;
  void OnEndDrag(const sb::PointerEvent& e) override;

  static void Reflect(sb::TypeBuilder<NewJoystickHandler>& t);

 private:
  // A screen point in the ring's local space (relative to its pivot); false
  // when it cannot be converted (no screen-space canvas above the ring).
  bool ScreenToRingLocal(sb::Vec2 screenPixels, sb::Vec2& local) const;
  sb::RectTransform* Ring() const;
  sb::RectTransform* Knob() const;
  // Moves the ring so its centre is under a screen point.
  void CenterRingAt(sb::Vec2 screenPixels);
  // The knob toward a screen point, within its travel.
  void MoveKnobTo(sb::Vec2 screenPixels);

  sb::Ref<sb::Image> _joystickOutter;
  sb::Ref<sb::Image> _joystickInner;
  sb::Ref<sb::GameObject> _joystick;
  sb::Vec2 _inputVector{0};
  bool _fixed = false;
};

}  // namespace game
