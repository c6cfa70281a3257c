/*
 * Passes forces and torques on to the one rigidbody assigned to _hips in the data, and does
 * nothing when none is assigned.
 */
#include "game/player/ragdoll_controller.h"

#include "engine/physics/rigidbody.h"

namespace game {

void RagdollController::AddForce(sb::Vec3 force, sb::ForceMode forceMode) {
  if (_hips) _hips->AddForce(force, forceMode);
}

void RagdollController::AddTorque(sb::Vec3 force, sb::ForceMode forceMode) {
  if (_hips) _hips->AddRelativeTorque(force, forceMode);
}

void RagdollController::Reflect(sb::TypeBuilder<RagdollController>& t) { t.Field("_hips", &RagdollController::_hips); }

}  // namespace game
