#include "engine/nav/nav_surface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/files.h"
#include "engine/data/json_file.h"
#include "engine/data/registry.h"
#include "engine/nav/detail/detour_mesh.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/services/log.h"

namespace sb {

namespace {
constexpr int kMaxQueryNodes = 2048;
constexpr unsigned short kWalkableFlag = 1;
// A bake covers at most this many cells of its grid (a level of a few
// hundred metres at 0.2 m cells is well inside); beyond it the heightfield
// alone would take gigabytes.
constexpr long long kMaxBakeCells = 2048LL * 2048LL;
// Settings beyond these turn into cell counts no bake can use.
constexpr float kMinCell = 0.01f, kMaxCell = 10.0f, kMaxAgentSize = 100.0f, kMaxRegionArea = 1.0e6f;

// Baked meshes kept with the content. A bake's result depends on nothing but
// its input (the triangles in the surface's local space and the settings),
// so the mesh every load of a level would bake again is baked once, when the
// content is made (scripts/bake-nav), and kept under the hash of that input
// as nav/<hash>.bin. A load whose input has no kept mesh (content changed
// since, a surface built in code, a file that does not check out) bakes.
//
// A file: the magic, the input's hash, the mesh's size and the mesh's own
// hash (each 8 bytes, native order like the Detour data), then the mesh
// exactly as Detour's builder made it.
constexpr char kStoreMagic[8] = {'S', 'B', 'N', 'A', 'V', 'M', '0', '1'};
constexpr size_t kStoreHeader = 32;
// Names the bake below (its fixed settings and the Detour data version):
// change it with them, and every kept mesh stops matching.
constexpr std::string_view kBakeRecipe = "recast edge=12 error=1.3 merge=20 nvp=6 detail=6cs/ch bvtree detour=7";
static_assert(DT_NAVMESH_VERSION == 7, "the Detour data version is part of kBakeRecipe");

struct Fnv64 {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void AddValue(const T& v) {
    Add(&v, sizeof v);
  }
};

uint64_t InputHash(const NavBakeSettings& s, const std::vector<Vec3>& verts, const std::vector<int>& tris) {
  Fnv64 f;
  f.Add(kBakeRecipe.data(), kBakeRecipe.size());
  for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight, s.minRegionArea})
    f.AddValue(v);
  f.AddValue(static_cast<uint64_t>(verts.size()));
  // The ground in 1/1024 units: its corners come out of transform and
  // trigonometry maths whose last bits may differ between machines (the C
  // library picks its sine for the processor), and a mesh baked for ground a
  // thousandth of a cell away is the same mesh.
  for (const Vec3& v : verts)
    for (float c : {v.x, v.y, v.z}) f.AddValue(static_cast<int64_t>(std::llround(static_cast<double>(c) * 1024.0)));
  f.AddValue(static_cast<uint64_t>(tris.size()));
  f.Add(tris.data(), tris.size() * sizeof(int));
  return f.h;
}

std::string StoreName(uint64_t key) {
  static const char* digits = "0123456789abcdef";
  std::string name = "nav/";
  for (int shift = 60; shift >= 0; shift -= 4) name += digits[(key >> shift) & 15];
  return name + ".bin";
}

std::string& BakeOutput() {
  static std::string folder;
  return folder;
}

// The kept mesh for key in Detour's allocation (null when there is none
// that checks out) and its size.
unsigned char* ReadKeptMesh(uint64_t key, int& size) {
  std::string bytes, error;
  if (!Files::ReadContent(StoreName(key), bytes, error, 64u << 20) || bytes.size() < kStoreHeader) return nullptr;
  uint64_t storedKey = 0, length = 0, hash = 0;
  std::memcpy(&storedKey, bytes.data() + 8, 8);
  std::memcpy(&length, bytes.data() + 16, 8);
  std::memcpy(&hash, bytes.data() + 24, 8);
  if (std::memcmp(bytes.data(), kStoreMagic, 8) != 0 || storedKey != key || length != bytes.size() - kStoreHeader ||
      length > static_cast<uint64_t>(INT32_MAX))
    return nullptr;
  Fnv64 f;
  f.Add(bytes.data() + kStoreHeader, length);
  if (f.h != hash) return nullptr;
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(length), DT_ALLOC_PERM));
  if (!data) return nullptr;
  std::memcpy(data, bytes.data() + kStoreHeader, length);
  size = static_cast<int>(length);
  return data;
}

bool WriteKeptMesh(const std::string& folder, uint64_t key, const unsigned char* data, int size, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(folder) / fs::path(StoreName(key)).filename();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  Fnv64 f;
  f.Add(data, static_cast<size_t>(size));
  const uint64_t length = static_cast<uint64_t>(size);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(kStoreMagic, 8);
  out.write(reinterpret_cast<const char*>(&key), 8);
  out.write(reinterpret_cast<const char*>(&length), 8);
  out.write(reinterpret_cast<const char*>(&f.h), 8);
  out.write(reinterpret_cast<const char*>(data), size);
  out.close();
  if (!out) error = "cannot write " + path.string();
  return static_cast<bool>(out);
}

// Recast's objects come from its own allocator; these free them on scope exit.
struct BakeScratch {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~BakeScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};
}  // namespace

void NavBakeSettings::Reflect(TypeBuilder<NavBakeSettings>& t) {
  t.Field("agentRadius", &NavBakeSettings::agentRadius)
      .Field("agentHeight", &NavBakeSettings::agentHeight)
      .Field("agentClimb", &NavBakeSettings::agentClimb)
      .Field("agentSlope", &NavBakeSettings::agentSlope)
      .Field("cellSize", &NavBakeSettings::cellSize)
      .Field("cellHeight", &NavBakeSettings::cellHeight)
      .Field("minRegionArea", &NavBakeSettings::minRegionArea);
}

NavSurface::NavSurface() : _detour(std::make_unique<detail::DetourMesh>()) {}

NavSurface::~NavSurface() {
  if (_system) _system->Remove(*this);
  FreeMesh();
}

void NavSurface::Reflect(TypeBuilder<NavSurface>& t) {
  t.Field("_settings", &NavSurface::_settings).Field("_layers", &NavSurface::_layers);
  t.CustomRead([](NavSurface& s, const Json&, ReadContext& ctx) {
    const NavBakeSettings& b = s._settings;
    auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
    if (!within(b.cellSize, kMinCell, kMaxCell) || !within(b.cellHeight, kMinCell, kMaxCell))
      return ctx.FailMessage("NavSurface cell sizes must be within " + std::to_string(kMinCell) + ".." +
                             std::to_string(kMaxCell));
    if (!within(b.agentRadius, 0, kMaxAgentSize) || !(b.agentHeight > 0) || b.agentHeight > kMaxAgentSize ||
        !within(b.agentClimb, 0, kMaxAgentSize) || !within(b.agentSlope, 0, 90))
      return ctx.FailMessage("NavSurface agent radius, climb must be >= 0, height > 0 (all at most " +
                             std::to_string(static_cast<int>(kMaxAgentSize)) + "), slope within 0..90");
    if (!within(b.minRegionArea, 0, kMaxRegionArea))
      return ctx.FailMessage("NavSurface minRegionArea must be within 0.." +
                             std::to_string(static_cast<int>(kMaxRegionArea)));
    return true;
  });
}

void NavSurface::OnEnable() {
  _system = &GetScene().GetSystem<NavSystem>();
  _system->Add(*this);
}

void NavSurface::OnDisable() {
  if (_system) _system->Remove(*this);
  _system = nullptr;
}

void NavSurface::FreeMesh() { _detour->Free(); }

bool NavSurface::HasMesh() const { return _detour->query != nullptr; }

int NavSurface::PolygonCount() const {
  if (!_detour->mesh) return 0;
  const dtNavMesh* m = _detour->mesh;
  const dtMeshTile* tile = m->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

Vec3 NavSurface::ToLocal(Vec3 world) const {
  const Transform& t = GetTransform();
  return glm::inverse(t.Rotation()) * (world - t.Position());
}
Vec3 NavSurface::ToWorld(Vec3 local) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * local;
}
Vec3 NavSurface::ToLocalDirection(Vec3 world) const { return glm::inverse(GetTransform().Rotation()) * world; }
Vec3 NavSurface::ToWorldDirection(Vec3 local) const { return GetTransform().Rotation() * local; }

bool detail::DetourMesh::NearestPoly(const dtQueryFilter& filter, Vec3 local, Vec3 halfExtents, dtPolyRef& poly,
                                     Vec3& point) const {
  poly = 0;
  if (!query) return false;
  Nearest& last = _lastNearest;
  if (last.filter != &filter || last.at != local || last.halfExtents != halfExtents) {
    last = Nearest{&filter, local, halfExtents, Vec3(0), 0, false};
    last.found = dtStatusSucceed(query->findNearestPoly(&local.x, &halfExtents.x, &filter, &last.poly, &last.point.x)) &&
                 last.poly;
  }
  if (!last.found) return false;
  poly = last.poly;
  point = last.point;
  return true;
}

bool detail::DetourMesh::FindNearest(const NavSurface& surface, const dtQueryFilter& filter, Vec3 world,
                                     Vec3 halfExtents, Vec3& nearestWorld, dtPolyRef& poly) const {
  Vec3 out(0);
  if (!NearestPoly(filter, surface.ToLocal(world), halfExtents, poly, out)) return false;
  nearestWorld = surface.ToWorld(out);
  return true;
}

// Walks the subtree by each object's own active switch, so that a bake
// during the scene's birth sees the objects that are about to be active.
// Static geometry only: a collider that moves with a body of its own below
// the surface (a character standing on the arena, a crate) is not ground,
// and baking it would leave a hole where it happened to stand at load. The
// surface's own body (the elevator's pad) is its ground.
bool NavSurface::IsGround(const Collider& c) const {
  const Rigidbody* body = c.AttachedRigidbody();
  return !body || &body->GetGameObject() == &GetGameObject();
}

void NavSurface::CollectColliders(const GameObject& go, std::vector<const Collider*>& out) const {
  if (!go.ActiveSelf()) return;
  for (auto& c : go.Components())
    if (auto* col = dynamic_cast<const Collider*>(c.get()))
      if (col->Enabled() && !col->IsTrigger() && _layers.Contains(go.Layer()) && IsGround(*col)) out.push_back(col);
  for (Transform* child : go.GetTransform().Children()) CollectColliders(child->GetGameObject(), out);
}

bool NavSurface::EnsureBaked() {
  if (!_bakeTried) Bake();
  return HasMesh();
}

bool NavSurface::Bake() { return Bake(nullptr); }

bool NavSurface::Bake(std::string& error) { return Bake(&error); }

// With error null, a failure is logged; otherwise it is said in error.
bool NavSurface::Bake(std::string* error) {
  const auto refuse = [error](const std::string& why) {
    if (error) *error = why;
    else Log::Error(why);
    return false;
  };
  _bakeTried = true;
  _fromKeptMesh = false;
  FreeMesh();
  const std::string where = "NavSurface on '" + detail::ObjectPath(GetGameObject()) + "'";
  std::vector<const Collider*> colliders;
  CollectColliders(GetGameObject(), colliders);
  std::vector<Vec3> verts;
  std::vector<int> tris;
  for (const Collider* c : colliders) c->AppendTriangles(verts, tris);
  if (tris.empty()) {
    return refuse(where + ": nothing to bake (no enabled solid colliders on it or below it)");
  }
  for (Vec3& v : verts) {
    v = ToLocal(v);
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(v[k]) || std::fabs(v[k]) > ContentLimits::kMaxCoordinate) {
        return refuse(where + ": its colliders reach beyond the world's bounds (" +
                      std::to_string(static_cast<int>(ContentLimits::kMaxCoordinate)) + " m from its origin); not baked");
      }
  }

  const NavBakeSettings& s = _settings;
  const uint64_t key = InputHash(s, verts, tris);
  if (BakeOutput().empty()) {
    int size = 0;
    if (unsigned char* kept = ReadKeptMesh(key, size)) return _fromKeptMesh = InitMesh(kept, size, where);
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(std::min(1.0e9, static_cast<double>(s.minRegionArea) / (cfg.cs * cfg.cs)));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  const int nverts = static_cast<int>(verts.size()), ntris = static_cast<int>(tris.size() / 3);
  rcCalcBounds(&verts[0].x, nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;
  // The grid size in doubles first: rcCalcGridSize's int would overflow on a wide, fine grid.
  const double cellsX = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
  const double cellsZ = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
  if (!(cellsX * cellsZ <= static_cast<double>(kMaxBakeCells))) {
    return refuse(where + ": its colliders span " + std::to_string(static_cast<long long>(cellsX)) + " x " +
                  std::to_string(static_cast<long long>(cellsZ)) + " cells of " + std::to_string(cfg.cs) +
                  " m, more than a bake may cover (" + std::to_string(kMaxBakeCells) +
                  " cells); not baked (use larger cells or a smaller surface)");
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Recast writes outside an empty grid: colliders with no width or depth
  // (a box of size 0 on one side) give nothing to stand on anyway.
  if (cfg.width < 1 || cfg.height < 1) {
    return refuse(where + ": its colliders have no area to walk on (a size of 0 across?); not baked");
  }

  rcContext ctx(false);
  BakeScratch b;
  std::vector<unsigned char> areas(ntris, 0);
  bool ok = rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  if (ok) {
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, &verts[0].x, nverts, tris.data(), ntris, areas.data());
    ok = rcRasterizeTriangles(&ctx, &verts[0].x, nverts, tris.data(), areas.data(), ntris, *b.solid, cfg.walkableClimb);
  }
  if (ok) {
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
    ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) &&
         rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) && rcBuildDistanceField(&ctx, *b.compact) &&
         rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
         rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours) &&
         rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys) &&
         rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail);
  }
  if (!ok || b.polys->npolys == 0) {
    return refuse(where + ": the bake found no walkable area on its " + std::to_string(colliders.size()) + " colliders");
  }
  for (int i = 0; i < b.polys->npolys; ++i)
    b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams p{};
  p.verts = b.polys->verts;
  p.vertCount = b.polys->nverts;
  p.polys = b.polys->polys;
  p.polyAreas = b.polys->areas;
  p.polyFlags = b.polys->flags;
  p.polyCount = b.polys->npolys;
  p.nvp = b.polys->nvp;
  p.detailMeshes = b.detail->meshes;
  p.detailVerts = b.detail->verts;
  p.detailVertsCount = b.detail->nverts;
  p.detailTris = b.detail->tris;
  p.detailTriCount = b.detail->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, b.polys->bmin);
  rcVcopy(p.bmax, b.polys->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    return refuse(where + ": the navigation mesh could not be built (too many vertices?)");
  }
  if (!BakeOutput().empty()) {
    std::string written;
    if (!WriteKeptMesh(BakeOutput(), key, data, size, written)) Log::Error(where + ": " + written);
  }
  return InitMesh(data, size, where);
}

void NavSurface::SetBakeOutput(std::string folder) { BakeOutput() = std::move(folder); }

bool NavSurface::InitMesh(unsigned char* data, int size, const std::string& where) {
  _detour->mesh = dtAllocNavMesh();
  if (dtStatusFailed(_detour->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    FreeMesh();
    Log::Error(where + ": the navigation mesh could not be initialised");
    return false;
  }
  _detour->query = dtAllocNavMeshQuery();
  if (dtStatusFailed(_detour->query->init(_detour->mesh, kMaxQueryNodes))) {
    FreeMesh();
    Log::Error(where + ": the navigation query could not be initialised");
    return false;
  }
  return true;
}

}  // namespace sb
