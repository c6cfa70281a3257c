#pragma once
// Mesh: an indexed triangle list with optional blend shapes (morph targets).
// Characters and props are built from the procedural primitives below; the
// renderer uploads a mesh once and again whenever Version() changes.
//
// Blend shapes store per-vertex offsets from the base shape. A renderer's
// weight for a shape runs 0..100 (percent), as animation clips author it;
// the blended vertex is base + sum(weight/100 * delta).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/assets.h"
#include "engine/math/math.h"

namespace sb {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  void Encapsulate(Vec3 p) { min = glm::min(min, p); max = glm::max(max, p); }
};

struct BlendShape {
  std::string name;
  std::vector<Vec3> deltaPositions;  // one per vertex
  std::vector<Vec3> deltaNormals;    // one per vertex, or empty
};

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, RoundedBox };

// Sizes of a primitive in metres. Every primitive is centred on its origin
// with its long axis along +y (a plane lies in xz facing +y, a quad in xy facing -z
// so it faces a camera that looks down +z).
struct PrimitiveDesc {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1};           // box / rounded box: full extents; plane/quad: x and y|z
  float radius = 0.5f;    // sphere, capsule, cylinder, cone (base)
  float height = 2.0f;    // capsule (total, caps included), cylinder, cone
  float rounding = 0.1f;  // rounded box corner radius
  int segments = 16;      // around the long axis
  int rings = 8;          // along it (spheres and caps)
};

class Mesh : public Asset {
 public:
  Mesh() = default;

  // Geometry. Set these, then call RecalculateBounds (or RecalculateNormals).
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  const Bounds& GetBounds() const { return _bounds; }
  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Call after editing the arrays so renderers re-upload.
  void MarkChanged() { ++_version; }
  uint32_t Version() const { return _version; }

  // Blend shapes. Returns the new shape's index; deltas must have one entry
  // per vertex (asserted). Normal deltas may be empty.
  int AddBlendShape(std::string name, std::vector<Vec3> deltaPositions, std::vector<Vec3> deltaNormals = {});
  int BlendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
  // Index of a shape by name, or -1.
  int GetBlendShapeIndex(std::string_view name) const;
  const BlendShape& GetBlendShape(int index) const { return _blendShapes.at(index); }
  // Positions and normals with the given weights (0..100 each; missing
  // weights count as 0). Normals are renormalised.
  void ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vec3>& outPositions,
                        std::vector<Vec3>& outNormals) const;

  // Appends another mesh transformed by m (blend shapes are not merged).
  void Append(const Mesh& other, const Mat4& m = Mat4(1));

  // Procedural primitives: a fresh mesh the caller owns.
  static std::unique_ptr<Mesh> Create(const PrimitiveDesc& desc);
  static std::unique_ptr<Mesh> CreateBox(Vec3 size);
  static std::unique_ptr<Mesh> CreateRoundedBox(Vec3 size, float rounding, int segments = 4);
  static std::unique_ptr<Mesh> CreateSphere(float radius, int segments = 24, int rings = 16);
  static std::unique_ptr<Mesh> CreateCapsule(float radius, float height, int segments = 16, int rings = 8);
  static std::unique_ptr<Mesh> CreateCylinder(float radius, float height, int segments = 24);
  static std::unique_ptr<Mesh> CreateCone(float radius, float height, int segments = 24);
  static std::unique_ptr<Mesh> CreatePlane(Vec2 size, int subdivisions = 1);
  static std::unique_ptr<Mesh> CreateQuad(Vec2 size);

  // A shared unit primitive (box 1 m, sphere 0.5 m radius, capsule 0.5 x 2 m,
  // cylinder 0.5 x 2 m, cone 0.5 x 1 m, plane 10 m), registered in Assets as
  // "builtin/<Shape>" on first use. Owned by Assets.
  static Mesh* Builtin(PrimitiveShape shape);
  // The primitive of exactly these sizes, built once and shared by every
  // renderer that asks for it (a crowd's body parts are a few dozen distinct
  // shapes, not one mesh per part); registered in Assets under
  // "builtin/primitive/...". Owned by Assets; never to be edited.
  static Mesh* SharedPrimitive(const PrimitiveDesc& desc);

 private:
  // The mesh kept in Assets under path, built from d the first time.
  static Mesh* Kept(std::string_view path, const PrimitiveDesc& d);

  std::vector<BlendShape> _blendShapes;
  Bounds _bounds;
  uint32_t _version = 1;
};

// "Box", "Sphere", ... for content files; false if unknown.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out);
const char* PrimitiveShapeName(PrimitiveShape shape);
// The names a content file may use, for messages: "Box, Sphere, ...".
std::string PrimitiveShapeNames();

}  // namespace sb
