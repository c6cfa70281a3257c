#pragma once
// RagdollController: pushes a ragdoll by its hips (enemies going limp).

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/physics/physics_types.h"

namespace sb {
class Rigidbody;
}

namespace game {

class RagdollController : public sb::Component {
 public:
  sb::Rigidbody* Hips() const { return _hips.Get(); }

  // A force on the hips in world axes, with the given force mode.
  void AddForce(sb::Vec3 force, sb::ForceMode forceMode);
  // A torque on the hips about their own local axes, whatever their orientation.
  void AddTorque(sb::Vec3 force, sb::ForceMode forceMode);

  static void Reflect(sb::TypeBuilder<RagdollController>& t);

 private:
  sb::Ref<sb::Rigidbody> _hips;
};

}  // namespace game
