/*
 * Builds two meshes of one primitive shape at creation, one per set of sizes, and stores their
 * per-vertex differences as a blend shape on the first. The renderer then owns that mesh, while
 * the second is dropped once the differences are taken. The content reader checks the shape name
 * with the same parser that creation uses.
 */
#include "engine/anim/primitive_morph.h"

#include "engine/core/game_object.h"
#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/data/registry.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/services/log.h"

namespace sb {

void PrimitiveMorph::OnCreate() {
  auto* renderer = GetComponent<MeshRenderer>();
  PrimitiveDesc base;
  // On failure the renderer, if there is one, keeps the mesh it had.
  if (!renderer || !ParsePrimitiveShape(_primitive, base.shape)) {
    Log::Error("PrimitiveMorph on '" + GetGameObject().Name() + "': needs a MeshRenderer and a known primitive, found '" +
               _primitive + "'");
    return;
  }
  base.size = _size;
  base.radius = _radius;
  base.height = _height;
  base.rounding = _rounding;
  // Copying base carries over the shape and the rounding, which has no morph value of its own.
  PrimitiveDesc other = base;
  other.size = _morphSize;
  other.radius = _morphRadius;
  other.height = _morphHeight;
  std::unique_ptr<Mesh> mesh = Mesh::Create(base);
  std::unique_ptr<Mesh> target = Mesh::Create(other);
  // Same shape and tessellation: vertices match one to one.
  std::vector<Vec3> dp(mesh->VertexCount()), dn(mesh->VertexCount());
  for (size_t i = 0; i < dp.size() && i < target->VertexCount(); ++i) {
    // Deltas, not positions: x going from 0.5 to 0.8 stores 0.3.
    dp[i] = target->positions[i] - mesh->positions[i];
    if (i < mesh->normals.size() && i < target->normals.size()) dn[i] = target->normals[i] - mesh->normals[i];
  }
  mesh->AddBlendShape("Morph", std::move(dp), std::move(dn));
  renderer->SetMesh(std::move(mesh));
  // Set last, since the weight applies to shape 0 of the mesh just handed over.
  renderer->SetBlendShapeWeight(0, _weight);
}

void PrimitiveMorph::Reflect(TypeBuilder<PrimitiveMorph>& t) {
  t.CustomRead([](PrimitiveMorph& m, const Json&, ReadContext& ctx) {
    PrimitiveShape shape;
    if (ParsePrimitiveShape(m._primitive, shape)) return true;
    // Names the field at fault before the message is made.
    ctx.SetField("_primitive");
    return ctx.FailMessage("unknown primitive '" + Shorten(m._primitive) + "' (" + PrimitiveShapeNames() + ")");
  });
  t.Field("_primitive", &PrimitiveMorph::_primitive)
      .Field("_size", &PrimitiveMorph::_size)
      .Field("_morphSize", &PrimitiveMorph::_morphSize)
      .Field("_radius", &PrimitiveMorph::_radius)
      .Field("_morphRadius", &PrimitiveMorph::_morphRadius)
      .Field("_height", &PrimitiveMorph::_height)
      .Field("_morphHeight", &PrimitiveMorph::_morphHeight)
      .Field("_rounding", &PrimitiveMorph::_rounding)
      .Field("_weight", &PrimitiveMorph::_weight);
}

}  // namespace sb
