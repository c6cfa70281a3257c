#pragma once
// BoxCollider: a box of Size (local units, all positive) around Center.

#include "engine/physics/collider.h"

namespace sb {

template <class T>
class TypeBuilder;

class BoxCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<BoxCollider>& t);

  Vec3 Size() const { return _size; }
  // A size with a negative component is refused with an error naming the object.
  void SetSize(Vec3 size);

  void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  bool MakeShape(Vec3 lossyScale, detail::ColliderBullet& out, std::string& error) const override;

 private:
  Vec3 _size{1};
};

}  // namespace sb
