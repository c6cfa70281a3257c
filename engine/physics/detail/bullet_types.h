#pragma once
// Bullet's world and the joint's constraint under names of our own, so the
// public physics headers need not know Bullet's. For the engine's physics
// code only.

#include <btBulletDynamicsCommon.h>

namespace sb::detail {

struct BulletWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
};

struct JointConstraint : btConeTwistConstraint {
  using btConeTwistConstraint::btConeTwistConstraint;
};

}  // namespace sb::detail
