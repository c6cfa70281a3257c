#pragma once
// MeshRenderer: draws a mesh at its object's transform, with per-renderer
// blend-shape weights (0..100 each) that animation clips and tweens drive.
//
// The mesh is either a shared asset (SetSharedMesh, held by Ref) or one the
// renderer owns (SetMesh with a unique_ptr: a character part built in code).
// In content files: "_mesh" names a mesh asset path, or "_primitive" with
// "_size"/"_radius"/"_height" takes the shared primitive of those sizes on
// creation (Mesh::SharedPrimitive).

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/renderer.h"

namespace sb {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;

  Mesh* GetMesh() const;
  void SetSharedMesh(Mesh* mesh);
  void SetMesh(std::unique_ptr<Mesh> mesh);
  // Builds and owns a primitive.
  void SetPrimitive(const PrimitiveDesc& desc);

  // Blend shapes of the current mesh; weights are percent (0..100), kept
  // per renderer. Out-of-range indices are ignored (a shape a mesh lacks).
  int BlendShapeCount() const;
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;
  const std::vector<float>& BlendShapeWeights() const { return _weights; }
  // Bumped when a weight changes, so the renderer re-blends only then.
  uint32_t WeightsVersion() const { return _weightsVersion; }

  // World-space bounds of the (unblended) mesh.
  Bounds WorldBounds() const;

  void OnCreate() override;
  static void Reflect(TypeBuilder<MeshRenderer>& t);

 private:
  Ref<Mesh> _sharedMesh;
  std::unique_ptr<Mesh> _ownedMesh;
  std::vector<float> _weights;
  uint32_t _weightsVersion = 0;

  std::string _primitive;
  Vec3 _size{1};
  float _radius = 0.5f;
  float _height = 2.0f;
};

}  // namespace sb
