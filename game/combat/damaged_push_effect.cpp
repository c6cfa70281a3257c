/*
 * Works out where a hit target should end up and tweens its transform there, with a vibration
 * alongside.
 */
#include "game/combat/damaged_push_effect.h"

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/combat/abbility_target.h"
#include "game/ui/vibration_controller.h"

namespace game {

sb::Vec3 DamagedPushEffect::PushEnd(sb::Vec3 from, sb::Vec3 target, sb::Vec3 body, float power) {
  sb::Vec3 direction = target - from;
  const float length = glm::length(direction);
  // Equal positions give no direction; the zero vector leaves the end point at the body and avoids
  // dividing by zero.
  direction = length > 0 ? direction / length : sb::Vec3(0);
  // Height goes after normalising, with no rescaling: an offset of (3, 4, 0) becomes (0.6, 0, 0),
  // so power 1 moves 0.6 units.
  direction.y = 0;
  return body + direction * power;
}

void DamagedPushEffect::Push(AbbilityTarget* target) {
  if (!target) return;
  sb::Transform& t = target->GetTransform();
  sb::Rigidbody* body = target->Rigidbody();
  // The direction comes from the transforms, but the end point is measured from the rigidbody's
  // position when there is one.
  const sb::Vec3 end = PushEnd(GetTransform().Position(), t.Position(), body ? body->Position() : t.Position(),
                               _pushPower);
  sb::Tweens::Move(t, end, _duration).SetEase(_ease);
  VibrationController::PlayDamagedVibration();
}

void DamagedPushEffect::Reflect(sb::TypeBuilder<DamagedPushEffect>& t) {
  t.Field("_pushPower", &DamagedPushEffect::_pushPower)
      .Field("_duration", &DamagedPushEffect::_duration)
      .Field("_ease", &DamagedPushEffect::_ease)
      .Method("Push", &DamagedPushEffect::Push);
}

}  // namespace game
