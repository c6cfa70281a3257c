/*
 * Checks a triangle mesh and hands it to Bullet as a static BVH shape. Validate guards the three
 * ways in: reading content, SetMesh and MakeShape. Bullet reads the indices from _triangles and
 * the vertices from _scaled in place, so neither buffer may change or move while a shape built on
 * it is in use.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/data/registry.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/collider_bullet.h"
#include "engine/services/log.h"

namespace sb {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  ReflectCollider(t);
  t.Field("_vertices", &MeshCollider::_vertices).Field("_triangles", &MeshCollider::_triangles);
  t.CustomRead([](MeshCollider& c, const Json&, ReadContext& ctx) {
    std::string problem = c.Validate();
    if (!problem.empty()) return ctx.FailMessage("MeshCollider: " + problem);
    return true;
  });
}

std::string MeshCollider::Validate() const {
  if (_triangles.empty()) return "the mesh has no triangles";
  if (_triangles.size() % 3 != 0) return "'_triangles' must hold three indices per triangle";
  for (const Vec3& v : _vertices)
    if (!WithinWorld(v)) return "a vertex lies outside the world (" + WorldText() + ")";
  for (int i : _triangles)
    if (i < 0 || i >= static_cast<int>(_vertices.size()))
      return "triangle index " + std::to_string(i) + " is outside the " + std::to_string(_vertices.size()) +
             " vertices";
  return "";
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  // The old mesh moves into the parameters. That lets a refusal swap it back, and keeps the old
  // index buffer alive until ShapeChanged has dropped the shape that reads it.
  std::swap(_vertices, vertices);
  std::swap(_triangles, triangles);
  std::string problem = Validate();
  if (!problem.empty()) {
    Log::Error("MeshCollider on '" + detail::ObjectPath(GetGameObject()) + "': " + problem + "; mesh refused");
    std::swap(_vertices, vertices);
    std::swap(_triangles, triangles);
    return;
  }
  ShapeChanged();
}

bool MeshCollider::MakeShape(Vec3 s, detail::ColliderBullet& out, std::string& error) const {
  error = Validate();
  if (!error.empty()) return false;
  _scaled.resize(_vertices.size() * 3);
  // The collider's pose carries no scale, so it is baked into the vertices, packed as three floats
  // each.
  for (size_t i = 0; i < _vertices.size(); ++i)
    for (int k = 0; k < 3; ++k) _scaled[i * 3 + k] = _vertices[i][k] * s[k];
  auto triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(_triangles.size() / 3), const_cast<int*>(_triangles.data()), 3 * sizeof(int),
      static_cast<int>(_vertices.size()), _scaled.data(), 3 * sizeof(float));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
  // Moving the pointer leaves the interface at the same address, which the shape has already
  // stored.
  out.meshInterface = std::move(triangles);
  return true;
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  // Indices are shifted past the vertices already in the list: with 8 there, index 2 becomes 10.
  const int base = static_cast<int>(vertices.size());
  for (const Vec3& v : _vertices) vertices.push_back(t.TransformPoint(Center() + v));
  for (int i : _triangles) indices.push_back(base + i);
}

}  // namespace sb
