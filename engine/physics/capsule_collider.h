#pragma once
// CapsuleCollider: a capsule around Center along a local axis (Direction:
// 0 = x, 1 = y, 2 = z). Height is the full length, caps included; a height
// below twice the radius is a sphere.

#include "engine/physics/collider.h"

namespace sb {

template <class T>
class TypeBuilder;

class CapsuleCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

  float Radius() const { return _radius; }
  float Height() const { return _height; }
  int Direction() const { return _direction; }
  // Negative values and directions outside 0..2 are refused with an error naming the object.
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int axis);

  void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  bool MakeShape(Vec3 lossyScale, detail::ColliderBullet& out, std::string& error) const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace sb
