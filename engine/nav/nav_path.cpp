/*
 * Reserves both arrays at their limits up front, so clearing and refilling a path reuses their
 * storage.
 */
#include "engine/nav/nav_path.h"

#include "engine/nav/nav_surface.h"

namespace sb {

NavPath::NavPath() {
  _polys.reserve(kMaxPolygons);
  _corners.reserve(kMaxCorners);
}

void NavPath::Clear() {
  _surface.Reset();
  _polys.clear();
  _corners.clear();
  _status = NavPathStatus::Invalid;
}

}  // namespace sb
