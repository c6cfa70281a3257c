#pragma once
// What the gun enemies and the sniper share: turning on the spot towards the
// player while attacking, and throwing the weapon away.

#include "engine/math/math.h"

namespace sb {
class Rigidbody;
class Transform;
}  // namespace sb

namespace game {

// The unit vector from `from` to `to` in the horizontal plane (to taken at
// from's height); zero when the two stand on one vertical.
sb::Vec3 LevelDirection(sb::Vec3 from, sb::Vec3 to);

// One frame of turning: forward becomes forward + (dir - forward) *
// min(1, speed * dt), normalised. Returns the unsigned angle in degrees
// between dir and the forward axis before the turn. A zero dir leaves the
// forward axis alone.
float TurnTowards(sb::Transform& self, sb::Vec3 dir, float speed, float dt);

// Frees the weapon for good: a dynamic body with gravity, detached, pushed by
// an explosion force of `force` centred 2 units in front of the holder along
// its forward axis, radius 10, no upward modifier, force mode.
void ThrowWeaponAway(sb::Rigidbody& gun, const sb::Transform& holder, float force);

}  // namespace game
