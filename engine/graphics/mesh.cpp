/*
 * Builds and edits indexed triangle meshes: bounds, normals, blend shapes, merging and the
 * procedural primitives. The Create functions append vertices and triangles to a fresh mesh
 * through shared helpers (Lathe, Disc, CubeFace, AddQuad), then finish with RecalculateBounds,
 * which also raises the version that tells renderers to upload again. Positions, normals and uvs
 * are parallel arrays, and the helpers keep them the same length. Builtin and SharedPrimitive both
 * go through Kept, which looks a mesh up in Assets by path and builds it only when it is not found
 * there.
 */
#include "engine/graphics/mesh.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace sb {

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    _bounds = {};
  } else {
    // Starts from the first vertex because a default Bounds contains the origin: a mesh spanning x
    // 5 to 6 would otherwise get bounds from 0 to 6.
    _bounds = {positions[0], positions[0]};
    for (const Vec3& p : positions) _bounds.Encapsulate(p);
  }
  // Raised even if the box came out the same, since the arrays may have changed in ways bounds
  // don't show. This makes the call a sufficient last step after an edit, with no need for
  // MarkChanged.
  ++_version;
}

// Smoothing follows indices, not positions: triangles that share a vertex index blend their
// normals, while duplicated vertices, as at a uv seam or a hard edge, each keep their own.
void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  // The i + 2 bound ignores an incomplete triangle at the end of the index list.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // The unnormalised cross product weights each face by its area.
    Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n, normals[b] += n, normals[c] += n;
  }
  for (Vec3& n : normals) n = SafeNormalize(n);
  RecalculateBounds();
}

// Deltas are matched to vertices by position in the array, so add shapes once the vertex count is
// final; adding vertices later leaves the shapes too short for ApplyBlendShapes.
int Mesh::AddBlendShape(std::string name, std::vector<Vec3> deltaPositions, std::vector<Vec3> deltaNormals) {
  assert(deltaPositions.size() == positions.size() && "one blend-shape delta per vertex");
  assert((deltaNormals.empty() || deltaNormals.size() == positions.size()) && "one normal delta per vertex");
  _blendShapes.push_back({std::move(name), std::move(deltaPositions), std::move(deltaNormals)});
  ++_version;
  return static_cast<int>(_blendShapes.size()) - 1;
}

// If two shapes share a name, the one added first is found.
int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < _blendShapes.size(); ++i)
    if (_blendShapes[i].name == name) return static_cast<int>(i);
  return -1;
}

void Mesh::ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vec3>& outPositions,
                            std::vector<Vec3>& outNormals) const {
  outPositions = positions;
  outNormals = normals;
  bool touchedNormals = false;
  // Surplus weights are ignored.
  size_t n = std::min(weights.size(), _blendShapes.size());
  for (size_t s = 0; s < n; ++s) {
    float w = weights[s] * 0.01f;
    if (w == 0) continue;
    const BlendShape& shape = _blendShapes[s];
    for (size_t v = 0; v < outPositions.size(); ++v) outPositions[v] += shape.deltaPositions[v] * w;
    if (!shape.deltaNormals.empty() && outNormals.size() == positions.size()) {
      for (size_t v = 0; v < outNormals.size(); ++v) outNormals[v] += shape.deltaNormals[v] * w;
      touchedNormals = true;
    }
  }
  // Summed deltas change a normal's length, so this restores unit length; base normals that no
  // shape touched are passed through as they are.
  if (touchedNormals)
    for (Vec3& nrm : outNormals) nrm = SafeNormalize(nrm);
}

void Mesh::Append(const Mesh& other, const Mat4& m) {
  // Taken before any vertex is added. Appending to a mesh of 24 vertices turns the other mesh's
  // index 0 into 24.
  uint32_t base = static_cast<uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
  // the direction (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the stretched surface.
  // It needs m's 3x3 part to be invertible.
  Mat3 nm = glm::transpose(glm::inverse(Mat3(m)));
  for (const Vec3& p : other.positions) positions.push_back(Vec3(m * Vec4(p, 1)));
  for (size_t i = 0; i < other.positions.size(); ++i) {
    // Missing normals and uvs are filled in, one per appended vertex, so the other mesh may lack
    // them.
    normals.push_back(i < other.normals.size() ? SafeNormalize(nm * other.normals[i]) : Vec3(0, 1, 0));
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
  }
  for (uint32_t i : other.indices) indices.push_back(base + i);
  RecalculateBounds();
}

namespace {

// Triangles are wound so that cross(b - a, c - a) points out of the solid.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // Corners go round the quad in order, counter-clockwise seen from outside; the quad is split
  // along a-c.
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// A surface of revolution about +y through profile points (radius, y) with
// their profile normals (radial, y). Seams duplicate the first column so uvs wrap.
void Lathe(Mesh& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& profileNormals, int segments,
           float vStart = 0, float vEnd = 1) {
  // Indices are offset by the vertices already present, so a lathe can be added to a mesh that has
  // other parts.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    // A single-row profile would divide by zero, so it simply takes vStart.
    float v = rows > 1 ? vStart + (vEnd - vStart) * r / (rows - 1) : vStart;
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      Vec3 dir(std::sin(a), 0, std::cos(a));
      Vec3 p = dir * profile[r].x + Vec3(0, profile[r].y, 0);
      Vec3 n = SafeNormalize(dir * profileNormals[r].x + Vec3(0, profileNormals[r].y, 0));
      AddVertex(m, p, n, {static_cast<float>(s) / segments, v});
    }
  }
  uint32_t cols = segments + 1;
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      // With 4 segments a row has 5 columns, so the first quad of a lathe at base 0 is 0, 1, 6, 5.
      uint32_t a = base + r * cols + s, b = a + 1, c = a + cols + 1, d = a + cols;
      // Row r is below row r+1 and the angle turns from +z toward +x, so
      // (along the row) x (up the column) points outward.
      AddQuad(m, a, b, c, d);
    }
}

void Disc(Mesh& m, float radius, float y, bool up, int segments) {
  // The disc has its own rim vertices instead of reusing a lathe's, because its normals point
  // along y; sharing them would smooth away the hard edge.
  uint32_t centre = AddVertex(m, {0, y, 0}, {0, up ? 1.f : -1.f, 0}, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    Vec3 p(std::sin(a) * radius, y, std::cos(a) * radius);
    AddVertex(m, p, {0, up ? 1.f : -1.f, 0}, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = first + s, b = a + 1;
    // The rim angle turns from +z toward +x, and z x x = +y, so centre, a, b faces up; the bottom
    // disc swaps the two.
    if (up) m.indices.insert(m.indices.end(), {centre, a, b});
    else m.indices.insert(m.indices.end(), {centre, b, a});
  }
}

// A grid on one face of the unit cube, [-0.5, 0.5]^3, facing normal n.
void CubeFace(Mesh& m, Vec3 n, Vec3 u, Vec3 v, int div) {
  // Each face gets its own vertices, so cube edges stay sharp: div 1 gives 4 per face, 24 for the
  // cube.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= div; ++j)
    for (int i = 0; i <= div; ++i) {
      float fu = static_cast<float>(i) / div, fv = static_cast<float>(j) / div;
      Vec3 p = n * 0.5f + u * (fu - 0.5f) + v * (fv - 0.5f);
      AddVertex(m, p, n, {fu, fv});
    }
  uint32_t cols = div + 1;
  for (int j = 0; j < div; ++j)
    for (int i = 0; i < div; ++i) {
      uint32_t a = base + j * cols + i;
      AddQuad(m, a, a + 1, a + cols + 1, a + cols);
    }
}

void UnitCube(Mesh& m, int div) {
  // u x v = n for each face, so AddQuad's order faces outward.
  CubeFace(m, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, div);
  CubeFace(m, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, div);
  CubeFace(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, div);
  CubeFace(m, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, div);
  CubeFace(m, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, div);
  CubeFace(m, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, div);
}

}  // namespace

std::unique_ptr<Mesh> Mesh::CreateBox(Vec3 size) {
  auto m = std::make_unique<Mesh>();
  UnitCube(*m, 1);
  // Scaling along the axes leaves the face normals valid, so only positions change.
  for (Vec3& p : m->positions) p *= size;
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::CreateRoundedBox(Vec3 size, float rounding, int segments) {
  auto m = std::make_unique<Mesh>();
  segments = std::max(1, segments);
  // A finely divided cube whose points are pulled onto the surface of the
  // inner box grown by the rounding radius: flat faces, round edges.
  UnitCube(*m, segments * 2 + 1);
  Vec3 half = size * 0.5f;
  // Limited to the smallest half extent so that inner never goes negative: size (1, 2, 1) with
  // rounding 0.8 gets a radius of 0.5.
  float r = std::clamp(rounding, 0.0f, std::min({half.x, half.y, half.z}));
  Vec3 inner = half - Vec3(r);
  for (size_t i = 0; i < m->positions.size(); ++i) {
    Vec3 p = m->positions[i] * size;
    // For a 1 m cube with rounding 0.1, the edge point (0.5, 0.5, 0) has core (0.4, 0.4, 0) and
    // normal (0.707, 0.707, 0), so it moves to about (0.471, 0.471, 0). The face centre (0.5, 0,
    // 0) stays where it is.
    Vec3 core = glm::clamp(p, -inner, inner);
    Vec3 d = p - core;
    // With no rounding the point is its own core and d has no direction, so the cube's face normal
    // stands in.
    Vec3 n = glm::length(d) > 1e-6f ? glm::normalize(d) : m->normals[i];
    m->positions[i] = core + n * r;
    if (r > 0) m->normals[i] = n;
  }
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::CreateSphere(float radius, int segments, int rings) {
  auto m = std::make_unique<Mesh>();
  std::vector<Vec2> prof, nrm;
  for (int r = 0; r <= rings; ++r) {
    // Runs from the south pole to the north because Lathe expects rows from bottom to top.
    float phi = -kPi / 2 + kPi * r / rings;
    Vec2 n(std::cos(phi), std::sin(phi));
    prof.push_back(n * radius);
    nrm.push_back(n);
  }
  // The cosine of a rounded half pi is not exactly 0, so the poles are pinned to the axis to close
  // the surface.
  prof.front().x = prof.back().x = 0;
  Lathe(*m, prof, nrm, segments);
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::CreateCapsule(float radius, float height, int segments, int rings) {
  auto m = std::make_unique<Mesh>();
  // Half the straight wall's length: radius 0.5 and height 2 give 0.5, so the caps end at y = -1
  // and 1. If the height is less than twice the radius this is 0 and the result is a full sphere,
  // taller than asked.
  float half = std::max(0.0f, height * 0.5f - radius);
  std::vector<Vec2> prof, nrm;
  int capRings = std::max(2, rings / 2);
  for (int r = 0; r <= capRings; ++r) {
    float phi = -kPi / 2 + (kPi / 2) * r / capRings;
    Vec2 n(std::cos(phi), std::sin(phi));
    prof.push_back(n * radius - Vec2(0, half));
    nrm.push_back(n);
  }
  // Starts at the equator again, so that row exists twice, at -half and +half; the band Lathe
  // builds between the two is the straight wall.
  for (int r = 0; r <= capRings; ++r) {
    float phi = (kPi / 2) * r / capRings;
    Vec2 n(std::cos(phi), std::sin(phi));
    prof.push_back(n * radius + Vec2(0, half));
    nrm.push_back(n);
  }
  prof.front().x = prof.back().x = 0;
  Lathe(*m, prof, nrm, segments);
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
  auto m = std::make_unique<Mesh>();
  float h = height * 0.5f;
  Lathe(*m, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
  Disc(*m, radius, h, true, segments);
  Disc(*m, radius, -h, false, segments);
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::CreateCone(float radius, float height, int segments) {
  auto m = std::make_unique<Mesh>();
  float h = height * 0.5f;
  // The side runs along (-radius, height), so (height, radius) is perpendicular to it. Radius 3
  // and height 4 give (0.8, 0.6).
  Vec2 n = glm::normalize(Vec2(height, radius));
  // The tip is a whole row of vertices at one point, each with the normal of its own angle, so
  // shading stays correct around the cone.
  Lathe(*m, {{radius, -h}, {0, h}}, {n, n}, segments);
  Disc(*m, radius, -h, false, segments);
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::CreatePlane(Vec2 size, int subdivisions) {
  auto m = std::make_unique<Mesh>();
  int div = std::max(1, subdivisions);
  uint32_t cols = div + 1;
  for (int j = 0; j <= div; ++j)
    for (int i = 0; i <= div; ++i) {
      float u = static_cast<float>(i) / div, v = static_cast<float>(j) / div;
      // The uvs are in metres, so a 10 m plane runs from 0 to 10 and a repeating texture keeps its
      // density at any size.
      AddVertex(*m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u * size.x, v * size.y});
    }
  for (int j = 0; j < div; ++j)
    for (int i = 0; i < div; ++i) {
      uint32_t a = j * cols + i;
      // z x x = +y: walk along z first so the plane faces up.
      AddQuad(*m, a, a + cols, a + cols + 1, a + 1);
    }
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::CreateQuad(Vec2 size) {
  auto m = std::make_unique<Mesh>();
  Vec2 h = size * 0.5f;
  AddVertex(*m, {-h.x, -h.y, 0}, {0, 0, -1}, {0, 0});
  AddVertex(*m, {h.x, -h.y, 0}, {0, 0, -1}, {1, 0});
  AddVertex(*m, {h.x, h.y, 0}, {0, 0, -1}, {1, 1});
  AddVertex(*m, {-h.x, h.y, 0}, {0, 0, -1}, {0, 1});
  // y x x = -z: faces a camera on the -z side.
  AddQuad(*m, 0, 3, 2, 1);
  m->RecalculateBounds();
  return m;
}

std::unique_ptr<Mesh> Mesh::Create(const PrimitiveDesc& d) {
  switch (d.shape) {
    case PrimitiveShape::Box: return CreateBox(d.size);
    // Rounded boxes have no rings, so half of that number sets their edge detail: the default 8
    // becomes 4 segments, a 9 by 9 grid per face.
    case PrimitiveShape::RoundedBox: return CreateRoundedBox(d.size, d.rounding, std::max(1, d.rings / 2));
    case PrimitiveShape::Sphere: return CreateSphere(d.radius, d.segments, d.rings);
    case PrimitiveShape::Capsule: return CreateCapsule(d.radius, d.height, d.segments, d.rings);
    case PrimitiveShape::Cylinder: return CreateCylinder(d.radius, d.height, d.segments);
    case PrimitiveShape::Cone: return CreateCone(d.radius, d.height, d.segments);
    case PrimitiveShape::Plane: return CreatePlane({d.size.x, d.size.z}, 1);
    case PrimitiveShape::Quad: return CreateQuad({d.size.x, d.size.y});
  }
  // Reached only by a shape value outside the enum.
  return CreateBox(d.size);
}

// The path alone decides which mesh is returned; d is ignored once one is found. Callers must
// therefore use a path that settles every size in d.
Mesh* Mesh::Kept(std::string_view path, const PrimitiveDesc& d) {
  if (auto* m = dynamic_cast<Mesh*>(Assets::Find(path))) return m;
  auto mesh = Create(d);
  mesh->SetName(std::string(path));
  return static_cast<Mesh*>(Assets::Add(std::string(path), std::move(mesh)));
}

Mesh* Mesh::Builtin(PrimitiveShape shape) {
  PrimitiveDesc d;
  d.shape = shape;
  d.segments = 24;
  d.rings = 16;
  // Replaces the description's default height of 2.
  if (shape == PrimitiveShape::Cone) d.height = 1;
  if (shape == PrimitiveShape::Plane) d.size = Vec3(10, 0, 10);
  return Kept(std::string("builtin/") + PrimitiveShapeName(shape), d);
}

Mesh* Mesh::SharedPrimitive(const PrimitiveDesc& d) {
  // The exact bits of every size: two descriptions share a mesh only when
  // they would build the same one.
  auto bits = [](float f) {
    uint32_t u = 0;
    // Copies the bits because reading a float through an integer pointer is undefined behaviour in
    // C++.
    std::memcpy(&u, &f, sizeof u);
    return static_cast<unsigned>(u);
  };
  char key[160];
  // Sizes are written as hex bits, so 0.5 appears as 3f000000 and no decimal rounding can merge
  // two nearly equal sizes. Every field is included, even ones the shape doesn't use: two spheres
  // that differ only in height get separate meshes. The longest possible key fits in the buffer.
  std::snprintf(key, sizeof key, "builtin/primitive/%s/%x,%x,%x/%x/%x/%x/%d/%d", PrimitiveShapeName(d.shape),
                bits(d.size.x), bits(d.size.y), bits(d.size.z), bits(d.radius), bits(d.height), bits(d.rounding),
                d.segments, d.rings);
  return Kept(key, d);
}

// Must stay in the order of PrimitiveShape, since names and values are converted by index. A new
// shape also needs the loop bound in ParsePrimitiveShape raised.
static const char* const kShapeNames[] = {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad", "RoundedBox"};

// Matching is case-sensitive, and out is left untouched when the name is unknown.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out) {
  for (int i = 0; i < 8; ++i)
    if (name == kShapeNames[i]) {
      out = static_cast<PrimitiveShape>(i);
      return true;
    }
  // "Cube" is an input alias only: it parses to Box, which PrimitiveShapeName writes back as
  // "Box".
  if (name == "Cube") {
    out = PrimitiveShape::Box;
    return true;
  }
  return false;
}

const char* PrimitiveShapeName(PrimitiveShape shape) { return kShapeNames[static_cast<int>(shape)]; }

std::string PrimitiveShapeNames() {
  std::string names;
  for (const char* n : kShapeNames) names += std::string(names.empty() ? "" : ", ") + n;
  return names + " or Cube";
}

}  // namespace sb
