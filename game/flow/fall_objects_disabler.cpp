/*
 * Deactivates the root above an entering collider, so a child's touch suffices.
 */
#include "game/flow/fall_objects_disabler.h"

#include "engine/physics/collider.h"

namespace game {

void FallObjectsDisabler::OnTriggerEnter(sb::Collider& other) {
  other.GetTransform().Root().GetGameObject().SetActive(false);
}

}  // namespace game
