#pragma once
// Collider: the shape of an object for contacts and queries. Concrete
// shapes are BoxCollider, SphereCollider, CapsuleCollider and MeshCollider.
//
// A collider belongs to the nearest enabled Rigidbody on its object or above
// it (AttachedRigidbody), resolved when the collider or the body is enabled;
// without one it is static and follows its transform. Sizes are in the
// object's local units and scale with the transform's lossy scale.
// Disabling a collider, or deactivating its object, ends its contacts
// without exit callbacks. Its Bullet object stays in the world meanwhile,
// parked (no pairs, no queries, no transform sync), so that a collider
// switched off and on all the time (a pooled bullet) costs no allocation.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/json_file.h"
#include "engine/math/math.h"


namespace sb {

namespace detail {
struct ColliderBullet;
}

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool IsTrigger() const { return _isTrigger; }
  // Switching at run time ends the collider's current contacts silently.
  void SetIsTrigger(bool trigger);
  // Offset of the shape from the object's origin, local units.
  Vec3 Center() const { return _center; }
  void SetCenter(Vec3 center);
  float Friction() const { return _friction; }
  float Bounciness() const { return _bounciness; }

  // The body this collider moves with, or null for a static collider (and
  // for a collider switched off).
  Rigidbody* AttachedRigidbody() const { return _parked ? nullptr : _body; }
  // World-space axis-aligned bounds of the shape as last synchronised.
  void GetBounds(Vec3& min, Vec3& max) const;

  // Appends the shape as triangles (counter-clockwise seen from outside)
  // in world space; used by navigation baking.
  virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Makes out's shape for the given world scale (engine/physics/detail/
  // collider_bullet.h); false with a message in error when the values cannot
  // make one (bad content).
  virtual bool MakeShape(Vec3 lossyScale, detail::ColliderBullet& out, std::string& error) const = 0;
  // Concave shapes cannot move with a dynamic body.
  virtual bool IsConcave() const { return false; }
  // Rebuilds the shape after a size change (derived setters call it).
  void ShapeChanged();
  // The pose of the shape's centre in world space, without scale.
  void WorldPose(Vec3& position, Quat& rotation) const;

  // Sizes and offsets a content file may give a collider: inside the world.
  static bool WithinWorld(Vec3 v) {
    for (int i = 0; i < 3; ++i)
      if (!(std::fabs(v[i]) <= ContentLimits::kMaxCoordinate)) return false;
    return true;
  }
  static std::string WorldText() {
    return "at most " + std::to_string(static_cast<int>(ContentLimits::kMaxCoordinate)) + " m";
  }
  template <class T>
  static void ReflectCollider(T& t) {
    t.Field("_isTrigger", &Collider::_isTrigger)
        .Field("_center", &Collider::_center)
        .Field("_friction", &Collider::_friction)
        .Field("_bounciness", &Collider::_bounciness);
  }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  bool _isTrigger = false;
  Vec3 _center{0};
  float _friction = 0.5f;
  float _bounciness = 0.0f;

  // Owned by the physics world while registered.
  PhysicsWorld* _world = nullptr;
  // While parked: the body it moved with, kept to tell whether it can come
  // back the way it left.
  Rigidbody* _body = nullptr;
  bool _parked = false;  // in the world, switched off
  std::unique_ptr<detail::ColliderBullet> _bullet;
  int _childIndex = -1;                        // in the body's compound, for solid colliders of a body
  int _slot = -1;                              // in the world's collider table
  uint32_t _seenVersion = 0;
  Vec3 _builtScale{1};
};

}  // namespace sb
