#pragma once
// DevidedModelPart: one piece of a pre-cut model, with its own collider and
// rigid body. Inert (collider off, body kinematic without gravity) until
// its controller blows the model apart.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class Collider;
class Rigidbody;
}  // namespace sb

namespace game {

class DevidedModelPart : public sb::Component {
 public:
  sb::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  sb::Collider* Collider() const { return _collider.Get(); }

  // Physics on, then a push away from point: power at the point, nothing at radius.
  void AddExplosionForce(sb::Vec3 point, float power, float radius);
  // Solid collider, simulated body with gravity.
  void EnablePhysics();
  // Collider off, body kinematic without gravity.
  void DisablePhysics();

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<DevidedModelPart>&) {}

 private:
  // Parts start inactive, so their creation step may not have run when the
  // controller first reaches them.
  void FindPhysics();

  sb::Ref<sb::Rigidbody> _rigidbody;
  sb::Ref<sb::Collider> _collider;
};

}  // namespace game
