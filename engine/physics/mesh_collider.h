#pragma once
// MeshCollider: a static triangle mesh in local units (vertices, and three
// vertex indices per triangle). It may sit on static objects and kinematic
// bodies only; on a dynamic body it is refused with an error.

#include <memory>

#include "engine/physics/collider.h"

namespace sb {

template <class T>
class TypeBuilder;

class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;
  static void Reflect(TypeBuilder<MeshCollider>& t);

  const std::vector<Vec3>& Vertices() const { return _vertices; }
  const std::vector<int>& Triangles() const { return _triangles; }
  // Replaces the mesh; an index out of range or a count that is not a
  // multiple of three is refused with an error naming the object.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

  void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  // "" when the mesh is usable, else what is wrong with it.
  std::string Validate() const;

 protected:
  bool MakeShape(Vec3 lossyScale, detail::ColliderBullet& out, std::string& error) const override;
  bool IsConcave() const override { return true; }

 private:
  std::vector<Vec3> _vertices;
  std::vector<int> _triangles;
  // Bullet reads the mesh in place: the scaled copy lives as long as the shape.
  mutable std::vector<float> _scaled;
};

}  // namespace sb
