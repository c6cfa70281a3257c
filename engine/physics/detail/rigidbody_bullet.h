#pragma once
// The Bullet side of a Rigidbody: its compound of collider shapes and the
// body itself. For the engine's physics code only.

#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/sync_watch.h"

namespace sb::detail {

struct RigidbodyBullet {
  // The body goes before the compound it holds (members end in reverse order).
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  SyncWatch watch;
};

}  // namespace sb::detail
