#pragma once
// Rotatable: a UI drag area that spins a model. The spin speed follows how
// far the finger is from a reference point that creeps after it, so a finger
// held still lets the spin die down; after release it dies down by
// _angularDrag per second. Speeds are degrees per frame.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/ui/pointer_router.h"

namespace sb {
class Transform;
}

namespace game {

class Rotatable : public sb::Component, public sb::PointerFilter {
 public:
  float RotationSpeed() const { return _rotationSpeed; }
  void Set(sb::Transform* objectToRotate, float sensivity, float angularDrag, float forgetDistanceEase,
           sb::Vec3 rotateAxis);

  bool WantsPointer() const override { return true; }
  uint32_t PointerEvents() const override { return sb::kBeginDrag | sb::kDrag; }
  void OnBeginDrag(const sb::PointerEvent& e) override;
  void OnDrag(const sb::PointerEvent& e) override;
  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<Rotatable>& t);

 private:
  sb::Ref<sb::Transform> _objectToRotate;
  float _sensivity = 0.1f;
  float _angularDrag = 2;
  float _forgetDistanceEase = 0.1f;
  sb::Vec3 _rotateAxis{0, 1, 0};
  sb::Vec3 _mousePressPosition{0};
  float _rotationSpeed = 0;
};

}  // namespace game
