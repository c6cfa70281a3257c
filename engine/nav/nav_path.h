#pragma once
// NavPath: the result of NavAgent::CalculatePath, kept by the caller and
// reused: recalculating into the same path does not allocate.

#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace sb {

class NavSurface;

enum class NavPathStatus {
  Complete,  // reaches the target
  Partial,   // ends at the reachable point closest to the target
  Invalid,   // empty: no start or no surface
};

class NavPath {
 public:
  static constexpr int kMaxPolygons = 256;
  static constexpr int kMaxCorners = 64;

  NavPath();
  NavPathStatus Status() const { return _status; }
  // The turning points from start to end, in world space as they were
  // when the path was calculated.
  const std::vector<Vec3>& Corners() const { return _corners; }
  void Clear();

 private:
  friend class NavAgent;
  Ref<NavSurface> _surface;
  std::vector<unsigned int> _polys;  // Detour polygon references
  std::vector<Vec3> _corners;
  Vec3 _localTarget{0};
  NavPathStatus _status = NavPathStatus::Invalid;
};

}  // namespace sb
