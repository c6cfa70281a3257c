/*
 * Holds the mesh a renderer draws, its blend-shape weights and its world bounds. The setters keep
 * at most one of the owned and shared meshes: each clears the other, and GetMesh prefers the owned
 * one. Changing the mesh or a weight raises _weightsVersion. A primitive named in content becomes
 * a shared mesh in OnCreate, unless a mesh is already set.
 */
#include "engine/graphics/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/data/registry.h"
#include "engine/services/log.h"

namespace sb {

Mesh* MeshRenderer::GetMesh() const { return _ownedMesh ? _ownedMesh.get() : _sharedMesh.Get(); }

void MeshRenderer::SetSharedMesh(Mesh* mesh) {
  _ownedMesh.reset();
  _sharedMesh = mesh;
  ++_weightsVersion;
}

void MeshRenderer::SetMesh(std::unique_ptr<Mesh> mesh) {
  _sharedMesh = nullptr;
  _ownedMesh = std::move(mesh);
  ++_weightsVersion;
}

void MeshRenderer::SetPrimitive(const PrimitiveDesc& desc) { SetMesh(Mesh::Create(desc)); }

int MeshRenderer::BlendShapeCount() const {
  Mesh* m = GetMesh();
  return m ? m->BlendShapeCount() : 0;
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) return;
  // The list grows on demand: setting index 2 first gives three entries, the first two 0. It can
  // be shorter than BlendShapeCount(), so a missing entry must read as 0.
  if (static_cast<int>(_weights.size()) <= index) _weights.resize(index + 1, 0.0f);
  if (_weights[index] == weight) return;
  _weights[index] = weight;
  ++_weightsVersion;
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
  return index >= 0 && index < static_cast<int>(_weights.size()) ? _weights[index] : 0.0f;
}

Bounds MeshRenderer::WorldBounds() const {
  Mesh* m = GetMesh();
  const Mat4& w = GetTransform().LocalToWorld();
  if (!m) {
    // Without a mesh the bounds shrink to a point at the object's origin, the matrix's translation
    // column.
    Vec3 p = Vec3(w[3]);
    return {p, p};
  }
  const Bounds& b = m->GetBounds();
  Bounds out{Vec3(w * Vec4(b.min, 1)), Vec3(w * Vec4(b.min, 1))};
  // Each bit of i picks max or min on one axis: 5 (binary 101) is max x, min y, max z. Corner 0
  // already seeded out. Rotation can make any corner the extreme one, so all eight count.
  for (int i = 1; i < 8; ++i) {
    Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    out.Encapsulate(Vec3(w * Vec4(c, 1)));
  }
  return out;
}

void MeshRenderer::OnCreate() {
  if (_primitive.empty() || GetMesh()) return;
  PrimitiveDesc d;
  if (!ParsePrimitiveShape(_primitive, d.shape)) {
    Log::Error("MeshRenderer on '" + GetGameObject().Name() + "': unknown primitive '" + _primitive + "'");
    return;
  }
  d.size = _size;
  d.radius = _radius;
  d.height = _height;
  // Shared, not owned: a level's hundreds of body parts are a few dozen
  // distinct primitives, built once per process instead of once per part.
  SetSharedMesh(Mesh::SharedPrimitive(d));
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("_mesh", &MeshRenderer::_sharedMesh)
      .Field("_primitive", &MeshRenderer::_primitive)
      .Field("_size", &MeshRenderer::_size)
      .Field("_radius", &MeshRenderer::_radius)
      .Field("_height", &MeshRenderer::_height)
      .CustomRead([](MeshRenderer& r, const Json&, ReadContext& ctx) {
        PrimitiveShape shape;
        // An empty name is valid and means no primitive was asked for.
        if (r._primitive.empty() || ParsePrimitiveShape(r._primitive, shape)) return true;
        ctx.SetField("_primitive");
        return ctx.FailMessage("unknown primitive '" + Shorten(r._primitive) + "' (" + PrimitiveShapeNames() + ")");
      });
}

}  // namespace sb
