/*
 * Stateless helpers for enemies that aim and drop guns: one flattens the aim direction, one blends
 * the facing towards it frame by frame, and one hands the weapon over to physics.
 */
#include "game/enemies/gun_handling.h"

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace game {

sb::Vec3 LevelDirection(sb::Vec3 from, sb::Vec3 to) {
  to.y = from.y;
  return sb::SafeNormalize(to - from);
}

float TurnTowards(sb::Transform& self, sb::Vec3 dir, float speed, float dt) {
  const sb::Vec3 forward = self.Forward();
  const float angle = sb::Angle(dir, forward);
  if (dir == sb::Vec3(0)) return angle;
  // With speed 5 and dt 0.02 the facing moves a tenth of the way; the cap at 1 makes a long frame
  // land on dir instead of overshooting.
  const sb::Vec3 turned = forward + (dir - forward) * std::min(1.0f, speed * dt);
  // Exactly opposite, the blend passes through zero: any side will do.
  self.SetForward(glm::length(turned) > 1e-5f ? turned : self.Right());
  return angle;
}

void ThrowWeaponAway(sb::Rigidbody& gun, const sb::Transform& holder, float force) {
  constexpr float kCentreAhead = 2;
  constexpr float kRadius = 10;
  gun.SetIsKinematic(false);
  gun.SetUseGravity(true);
  gun.GetTransform().SetParent(nullptr, true);
  gun.AddExplosionForce(force, holder.Position() + holder.Forward() * kCentreAhead, kRadius, 0, sb::ForceMode::Force);
}

}  // namespace game
