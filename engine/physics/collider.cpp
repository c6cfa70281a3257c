/*
 * Holds what all collider shapes share: settings, pose, bounds and the link to the PhysicsWorld.
 * Enabling registers the collider, disabling only parks it, and destruction unregisters it;
 * changes to the shape go through the world's Refresh, which rebuilds the Bullet side.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/collider_bullet.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sb {

Collider::Collider() : _bullet(std::make_unique<detail::ColliderBullet>()) {}

Collider::~Collider() {
  if (_world) _world->Unregister(*this);
}

Rigidbody* RaycastHit::GetRigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
Transform* RaycastHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

void Collider::SetIsTrigger(bool trigger) {
  // Refresh ends current contacts, so setting the same value again must not reach it.
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  if (_world) _world->Refresh(*this);
}

void Collider::SetCenter(Vec3 center) {
  _center = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (_world) _world->Refresh(*this);
}

void Collider::WorldPose(Vec3& position, Quat& rotation) const {
  const Transform& t = GetTransform();
  // TransformPoint applies the scale to the centre; the shape's own size is scaled in MakeShape.
  position = t.TransformPoint(_center);
  rotation = t.Rotation();
}

void Collider::GetBounds(Vec3& min, Vec3& max) const {
  // Without a shape the bounds are a single point at the object's position.
  min = max = GetTransform().Position();
  if (!_bullet->shape) return;
  Vec3 p;
  Quat q;
  WorldPose(p, q);
  btVector3 lo, hi;
  _bullet->shape->getAabb(detail::ToBt(p, q), lo, hi);
  min = detail::FromBt(lo);
  max = detail::FromBt(hi);
}

void Collider::OnEnable() { GetScene().GetSystem<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (_world) _world->Park(*this);
}

}  // namespace sb
