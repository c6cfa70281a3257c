#pragma once
// The Bullet side of a Collider: its shape, what a mesh shape reads its
// triangles from, and the collision object of a static collider or trigger.
// For the engine's physics code only.

#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/sync_watch.h"

namespace sb::detail {

struct ColliderBullet {
  // Members end in reverse order: the object, then the shape, then the
  // triangles the shape reads.
  std::unique_ptr<btStridingMeshInterface> meshInterface;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // for static colliders and triggers
  SyncWatch watch;
};

}  // namespace sb::detail
