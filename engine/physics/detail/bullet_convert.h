#pragma once
// Conversions between our math types and Bullet's, and the object path used
// in error lines. Internal to the physics and navigation modules.

#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace sb::detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// "Level/Platform 1/Floor": how error lines name an object.
inline std::string ObjectPath(const GameObject& go) {
  std::string path = go.Name();
  for (const Transform* t = go.GetTransform().Parent(); t; t = t->Parent())
    path = t->GetGameObject().Name() + "/" + path;
  return path;
}

}  // namespace sb::detail
