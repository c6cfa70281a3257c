/*
 * Gathers the pieces below this object once, at creation, and hides them until they are shown or
 * blown apart. EnableParts and DisableParts walk the same list in mirrored order, and Explode
 * builds on EnableParts.
 */
#include "game/enemies/devided_model_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/enemies/devided_model_part.h"

namespace game {

void DevidedModelController::OnCreate() {
  _parts.clear();
  for (DevidedModelPart* part : GetComponentsInChildren<DevidedModelPart>(true)) _parts.emplace_back(part);
  // Physics is left alone because Explode does not enable it either; pieces disabled here would
  // still be so when the force arrives.
  DisableParts(false);
}

void DevidedModelController::DisableParts(bool includePhysics) {
  for (const auto& part : _parts) {
    if (!part) continue;
    if (includePhysics) part->DisablePhysics();
    part->GetGameObject().SetActive(false);
  }
  GetGameObject().SetActive(false);
}

void DevidedModelController::EnableParts(bool includePhysics) {
  // The root goes first, since a piece cannot be active in the hierarchy while its parent is off.
  GetGameObject().SetActive(true);
  for (const auto& part : _parts) {
    if (!part) continue;
    if (includePhysics) part->EnablePhysics();
    part->GetGameObject().SetActive(true);
  }
}

void DevidedModelController::Explode(float power, float radius) {
  EnableParts(false);
  // Read once, so that every piece is pushed from the same point.
  const sb::Vec3 centre = GetTransform().Position();
  for (const auto& part : _parts)
    if (part) part->AddExplosionForce(centre, power, radius);
}

void DevidedModelController::Reflect(sb::TypeBuilder<DevidedModelController>& t) {
  t.Method("EnableParts", &DevidedModelController::EnableParts)
      .Method("DisableParts", &DevidedModelController::DisableParts);
}

}  // namespace game
