/*
 * Switches one model piece between simulated and inert. Enabling, disabling and the explosion push
 * all go through FindPhysics, which looks up whatever is still missing, and a collider or body
 * that cannot be found is skipped.
 */
#include "game/enemies/devided_model_part.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void DevidedModelPart::OnCreate() { FindPhysics(); }

void DevidedModelPart::FindPhysics() {
  if (!_collider) _collider.Reset(GetComponent<sb::Collider>());
  if (!_rigidbody) {
    // The body the collider reports wins; the one on this object is the fallback, used without a
    // collider or when the collider reports none.
    sb::Rigidbody* attached = _collider ? _collider->AttachedRigidbody() : nullptr;
    _rigidbody.Reset(attached ? attached : GetComponent<sb::Rigidbody>());
  }
}

void DevidedModelPart::EnablePhysics() {
  FindPhysics();
  if (_collider) {
    _collider->SetEnabled(true);
    _collider->SetIsTrigger(false);
  }
  if (_rigidbody) {
    _rigidbody->SetIsKinematic(false);
    _rigidbody->SetUseGravity(true);
  }
}

void DevidedModelPart::DisablePhysics() {
  FindPhysics();
  if (_collider) _collider->SetEnabled(false);
  if (_rigidbody) {
    _rigidbody->SetIsKinematic(true);
    _rigidbody->SetUseGravity(false);
  }
}

void DevidedModelPart::AddExplosionForce(sb::Vec3 point, float power, float radius) {
  // Physics comes on first because forces do not move a kinematic body.
  EnablePhysics();
  if (_rigidbody) _rigidbody->AddExplosionForce(power, point, radius, 0, sb::ForceMode::Force);
}

}  // namespace game
