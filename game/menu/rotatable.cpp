/*
 * Spins an object from horizontal drags. Drag events set _rotationSpeed and move the reference
 * point, while OnUpdate turns the object by that speed and then damps it, whether or not a drag is
 * going on.
 */
#include "game/menu/rotatable.h"

#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace game {

// Replaces the settings but keeps the current speed, so a spin in progress carries on with the new
// values.
void Rotatable::Set(sb::Transform* objectToRotate, float sensivity, float angularDrag, float forgetDistanceEase,
                    sb::Vec3 rotateAxis) {
  _objectToRotate.Reset(objectToRotate);
  _sensivity = sensivity;
  _angularDrag = angularDrag;
  _forgetDistanceEase = forgetDistanceEase;
  _rotateAxis = rotateAxis;
}

void Rotatable::OnBeginDrag(const sb::PointerEvent& e) { _mousePressPosition = sb::Vec3(e.position, 0); }

void Rotatable::OnDrag(const sb::PointerEvent& e) {
  const sb::Vec3 pointer(e.position, 0);
  _rotationSpeed = (pointer.x - _mousePressPosition.x) * _sensivity;
  // With both factors at 0.1, a press at x 100 and a drag to 200 gives speed 10 and moves the
  // reference to 110; another event at 200 gives 9.
  _mousePressPosition += (pointer - _mousePressPosition) * sb::Clamp01(_forgetDistanceEase);
}

void Rotatable::OnUpdate() {
  // A zero axis cannot be normalized and would put NaN into the rotation.
  if (_objectToRotate && glm::dot(_rotateAxis, _rotateAxis) > 0) {
    const sb::Quat spin = glm::angleAxis(glm::radians(_rotationSpeed), glm::normalize(_rotateAxis));
    // Multiplying on the right turns the object about its own axis, not its parent's.
    _objectToRotate->SetLocalRotation(_objectToRotate->LocalRotation() * spin);
  }
  // The clamp makes a very long frame stop the spin instead of reversing it. With drag 2, a 0.02 s
  // frame keeps 96% of the speed.
  if (_rotationSpeed != 0) _rotationSpeed *= 1 - sb::Clamp01(_angularDrag * sb::Time::DeltaTime());
}

void Rotatable::Reflect(sb::TypeBuilder<Rotatable>& t) {
  t.Field("_objectToRotate", &Rotatable::_objectToRotate)
      .Field("_sensivity", &Rotatable::_sensivity)
      .Field("_angularDrag", &Rotatable::_angularDrag)
      .Field("_forgetDistanceEase", &Rotatable::_forgetDistanceEase)
      .Field("_rotateAxis", &Rotatable::_rotateAxis);
}

}  // namespace game
