#pragma once
// The Detour side of a NavSurface: its baked mesh and the query on it. For
// the engine's navigation code (agents, the navigation system); code built on
// the engine asks NavSurface and NavAgent instead.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <type_traits>

#include "engine/math/math.h"

namespace sb {

class NavSurface;

namespace detail {

// NavPath keeps polygon references as the plain integers they are.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "NavPath stores polygon references as unsigned int");

// The navigation system's filter and an agent's corridor, under names of
// our own so the public headers need not know Detour's.
struct AreaFilter : dtQueryFilter {};
struct AgentCorridor : dtPathCorridor {};

struct DetourMesh {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;

  DetourMesh() = default;
  DetourMesh(const DetourMesh&) = delete;
  DetourMesh& operator=(const DetourMesh&) = delete;
  ~DetourMesh() { Free(); }

  void Free() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    _lastNearest.filter = nullptr;
  }

  // The polygon nearest to a point in the surface's own space, within
  // halfExtents, and the closest point on it. The last answer is kept: a
  // crowd chasing the hero asks for his polygon once per enemy per frame,
  // and the mesh never changes under a query.
  bool NearestPoly(const dtQueryFilter& filter, Vec3 local, Vec3 halfExtents, dtPolyRef& poly, Vec3& point) const;

  // The closest point of surface's mesh to a world point, within halfExtents
  // (the surface's local units) around it. False if there is none.
  bool FindNearest(const NavSurface& surface, const dtQueryFilter& filter, Vec3 world, Vec3 halfExtents,
                   Vec3& nearestWorld, dtPolyRef& poly) const;

 private:
  struct Nearest {
    const dtQueryFilter* filter = nullptr;  // none kept
    Vec3 at{0}, halfExtents{0}, point{0};
    dtPolyRef poly = 0;
    bool found = false;
  };
  mutable Nearest _lastNearest;
};

}  // namespace detail
}  // namespace sb
