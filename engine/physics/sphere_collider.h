#pragma once
// SphereCollider: a sphere of Radius (local units) around Center; scaled by
// the largest axis of the object's scale.

#include "engine/physics/collider.h"

namespace sb {

template <class T>
class TypeBuilder;

class SphereCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<SphereCollider>& t);

  float Radius() const { return _radius; }
  // A negative radius is refused with an error naming the object.
  void SetRadius(float radius);

  void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  bool MakeShape(Vec3 lossyScale, detail::ColliderBullet& out, std::string& error) const override;

 private:
  float _radius = 0.5f;
};

}  // namespace sb
