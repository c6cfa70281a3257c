/*
 * Keeps the agent as a position and polygon corridor in its surface's local space, with the
 * transform as an output that other code may also change. CalculatePath plans with a Detour query,
 * SetPath loads the result into the corridor, and Step steers for the next corners, moves the
 * corridor and writes the transform. Version numbers tell the agent's own writes from outside
 * moves, which CalculatePath, Move and Step take in first through FollowTransform. None of this
 * has an effect until PlaceNear, called by OnEnable and Warp, has found a surface.
 */
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"
#include "engine/nav/detail/detour_mesh.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/services/log.h"

namespace sb {

namespace {
// How many corners Step looks ahead. The remaining distance stays infinite until the path's end is
// among them.
constexpr int kMaxCorners = 4;
// Below this fraction of its speed an arriving agent stops creeping.
constexpr float kCreepFraction = 0.1f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

// The corridor holds as many polygons as a NavPath can, so SetPath can load any planned path
// whole.
NavAgent::NavAgent() : _corridor(std::make_unique<detail::AgentCorridor>()) { _corridor->init(NavPath::kMaxPolygons); }

NavAgent::~NavAgent() {
  // OnDisable clears _system, so this only acts when the agent is destroyed while still
  // registered.
  if (_system) _system->Remove(*this);
}

void NavAgent::Reflect(TypeBuilder<NavAgent>& t) {
  t.Field("_speed", &NavAgent::_speed)
      .Field("_angularSpeed", &NavAgent::_angularSpeed)
      .Field("_acceleration", &NavAgent::_acceleration)
      .Field("_stoppingDistance", &NavAgent::_stoppingDistance)
      .Field("_radius", &NavAgent::_radius)
      .Field("_height", &NavAgent::_height)
      .Field("_baseOffset", &NavAgent::_baseOffset)
      .Field("_updatePosition", &NavAgent::_updatePosition)
      .Field("_updateRotation", &NavAgent::_updateRotation)
      .Field("_autoBraking", &NavAgent::_autoBraking)
      .Method("ResetPath", &NavAgent::ResetPath);
  // Content with negative values is rejected here, whereas the setters clamp them to 0.
  t.CustomRead([](NavAgent& a, const Json&, ReadContext& ctx) {
    if (a._speed < 0 || a._angularSpeed < 0 || a._acceleration < 0 || a._stoppingDistance < 0 || a._radius < 0 ||
        a._height < 0)
      return ctx.FailMessage("NavAgent speeds, distances and sizes must not be negative");
    return true;
  });
}

void NavAgent::OnEnable() {
  _system = &GetScene().GetSystem<NavSystem>();
  _system->Add(*this);
  _hasPath = false;
  _localVelocity = Vec3(0);
  PlaceNear(GetTransform().Position(), true);
}

void NavAgent::OnDisable() {
  if (_system) _system->Remove(*this);
  _system = nullptr;
  _surface.Reset();
  _hasPath = false;
  _localVelocity = Vec3(0);
}

// Checked before the corridor or query is used, because the surface can be disabled or lose its
// mesh while the agent still refers to it.
bool NavAgent::Usable() const {
  NavSurface* s = _surface.Get();
  return _system && s && s->IsActiveAndEnabled() && s->HasMesh();
}

bool NavAgent::IsOnNavMesh() const { return Usable(); }

// The old surface is let go before the search, so a failed placement, including a failed Warp,
// leaves the agent off the mesh.
bool NavAgent::PlaceNear(Vec3 world, bool logFailure) {
  _surface.Reset();
  if (!_system) return false;
  // Half extents of the search box, in the surface's local units. The defaults, radius 0.5 and
  // height 2, give 2 x 4 x 2; a radius of 1 widens it to 4 x 4 x 4.
  const Vec3 extents(std::max(2.0f, 4 * _radius), std::max(4.0f, 2 * _height), std::max(2.0f, 4 * _radius));
  NavSurface* best = nullptr;
  dtPolyRef bestPoly = 0;
  Vec3 bestPoint(0);
  float bestDistance = std::numeric_limits<float>::infinity();
  for (NavSurface* s : _system->EnabledSurfaces()) {
    // May bake the surface on the spot, so agents can be enabled before their surface has a mesh.
    if (!s->EnsureBaked()) continue;
    Vec3 p;
    dtPolyRef poly;
    if (!s->Detour().FindNearest(*s, _system->Filter(), world, extents, p, poly)) continue;
    float d = glm::length(p - world);
    if (d < bestDistance) {
      bestDistance = d;
      best = s;
      bestPoly = poly;
      bestPoint = p;
    }
  }
  if (!best) {
    if (logFailure)
      Log::Error("NavAgent on '" + detail::ObjectPath(GetGameObject()) +
                 "': no enabled navigation surface near its position");
    return false;
  }
  _surface.Reset(best);
  Vec3 local = best->ToLocal(bestPoint);
  _corridor->reset(bestPoly, &local.x);
  _surfaceVersion = best->GetTransform().Version();
  WriteTransform();
  return true;
}

bool NavAgent::Warp(Vec3 position) {
  _hasPath = false;
  _localVelocity = Vec3(0);
  return PlaceNear(position, false);
}

void NavAgent::SetUpdatePosition(bool on) {
  _updatePosition = on;
  // While this was off the simulation went on alone, so the object jumps to the agent's position
  // now.
  if (on) WriteTransform();
}

Vec3 NavAgent::Position() const {
  NavSurface* s = _surface.Get();
  if (!s) return GetTransform().Position();
  return s->ToWorld(Vec3(_corridor->getPos()[0], _corridor->getPos()[1], _corridor->getPos()[2]));
}

Vec3 NavAgent::Velocity() const {
  NavSurface* s = _surface.Get();
  return s ? s->ToWorldDirection(_localVelocity) : Vec3(0);
}

Vec3 NavAgent::Destination() const {
  NavSurface* s = _surface.Get();
  return s && _hasPath ? s->ToWorld(_localTarget) : Position();
}

bool NavAgent::CalculatePath(Vec3 target, NavPath& path) {
  path.Clear();
  if (!Usable()) return false;
  NavSurface& s = *_surface.Get();
  FollowTransform();
  dtNavMeshQuery* q = s.Detour().query;
  const dtQueryFilter* filter = &_system->Filter();
  const float* start = _corridor->getPos();
  const dtPolyRef startRef = _corridor->getFirstPoly();
  Vec3 localTarget = s.ToLocal(target), endPoint(0);
  const Vec3 extents(std::max(2.0f, 4 * _radius), std::max(4.0f, 2 * _height), std::max(2.0f, 4 * _radius));
  dtPolyRef endRef = 0;
  if (!s.Detour().NearestPoly(*filter, localTarget, extents, endRef, endPoint)) return false;
  // findPath writes straight into this buffer, so it is opened to full size here and cut to the
  // real count afterwards.
  path._polys.resize(NavPath::kMaxPolygons);
  int count = 0;
  dtStatus st = q->findPath(startRef, endRef, start, &endPoint.x, filter, path._polys.data(), &count,
                            NavPath::kMaxPolygons);
  if (dtStatusFailed(st) || count == 0) {
    path._polys.clear();
    return false;
  }
  path._polys.resize(count);
  if (path._polys.back() != endRef) {
    // The target is out of reach: end at the closest point of the last polygon.
    q->closestPointOnPoly(path._polys.back(), &endPoint.x, &endPoint.x, nullptr);
    path._status = NavPathStatus::Partial;
  } else {
    path._status = NavPathStatus::Complete;
  }
  // Polygon references mean something only on this mesh; SetPath compares the surface before using
  // them.
  path._surface.Reset(&s);
  path._localTarget = endPoint;
  float corners[NavPath::kMaxCorners * 3];
  int ncorners = 0;
  // Pulls the polygon chain into straight legs and keeps their turning points. They only fill
  // Corners(); steering finds its own from the corridor.
  q->findStraightPath(start, &endPoint.x, path._polys.data(), count, corners, nullptr, nullptr, &ncorners,
                      NavPath::kMaxCorners);
  for (int i = 0; i < ncorners; ++i) path._corners.push_back(s.ToWorld(Vec3(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2])));
  return true;
}

bool NavAgent::SetPath(const NavPath& path) {
  if (path._status == NavPathStatus::Invalid || path._polys.empty()) {
    // Handing over a cleared path stops the agent and returns true.
    ResetPath();
    return path._status != NavPathStatus::Invalid || path._polys.empty();
  }
  if (!Usable() || path._surface.Get() != _surface.Get()) return false;
  // The corridor must start on the agent's polygon: a path planned from
  // an older position is cut to where the agent now is, or planned again.
  const dtPolyRef current = _corridor->getFirstPoly();
  const auto at = std::find(path._polys.begin(), path._polys.end(), current);
  if (at == path._polys.end()) {
    // The new plan starts on the corridor's first polygon, so the nested SetPath finds it at once
    // and the recursion ends there.
    thread_local NavPath replanned;
    if (!CalculatePath(_surface->ToWorld(path._localTarget), replanned)) return false;
    return SetPath(replanned);
  }
  // Polygons already behind the agent are dropped: with polygons 5, 8, 9 and the agent on 8, the
  // corridor gets 8, 9.
  _corridor->setCorridor(&path._localTarget.x, &*at, static_cast<int>(path._polys.end() - at));
  _localTarget = path._localTarget;
  _pathStatus = path._status;
  _hasPath = true;
  // Unknown until the next Step measures it. A leftover 0 would look like an arrival to a caller
  // polling RemainingDistance.
  _remaining = std::numeric_limits<float>::infinity();
  return true;
}

bool NavAgent::SetDestination(Vec3 target) {
  thread_local NavPath scratch;
  if (!CalculatePath(target, scratch)) return false;
  return SetPath(scratch);
}

void NavAgent::ResetPath() {
  _hasPath = false;
  _pathStatus = NavPathStatus::Invalid;
  _remaining = 0;
  // Shrinks the corridor to the polygon underfoot. The velocity is left alone, so Step slows the
  // agent at its normal acceleration.
  if (Usable()) _corridor->reset(_corridor->getFirstPoly(), _corridor->getPos());
}

void NavAgent::Move(Vec3 offset) {
  if (!Usable()) return;
  FollowTransform();
  if (offset == Vec3(0)) return;
  NavSurface& s = *_surface.Get();
  const float* pos = _corridor->getPos();
  Vec3 target = Vec3(pos[0], pos[1], pos[2]) + s.ToLocalDirection(offset);
  // movePosition slides along the mesh and stops at its borders, so the result may fall short of
  // the target; the transform is written from where the corridor ended up.
  _corridor->movePosition(&target.x, s.Detour().query, &_system->Filter());
  WriteTransform();
}

// A transform moved by other code (a push, a parent that carried it) pulls
// the agent along the surface to the nearest reachable point.
void NavAgent::FollowTransform() {
  if (!_updatePosition || !Usable()) return;
  const Transform& t = GetTransform();
  // WriteTransform records the version after its own write, so a different number means that
  // something else changed the transform.
  if (t.Version() == _writtenVersion) return;
  NavSurface& s = *_surface.Get();
  // Takes off the base offset that WriteTransform adds, to compare the same point on the surface.
  Vec3 want = s.ToLocal(t.Position() - s.ToWorldDirection(Vec3(0, _baseOffset, 0)));
  const float* pos = _corridor->getPos();
  if (glm::length(want - Vec3(pos[0], pos[1], pos[2])) > 1e-4f) {
    _corridor->movePosition(&want.x, s.Detour().query, &_system->Filter());
    WriteTransform();
  }
  _writtenVersion = t.Version();
}

void NavAgent::WriteTransform() {
  if (!_updatePosition || !_surface) return;
  Transform& t = GetTransform();
  NavSurface& s = *_surface.Get();
  t.SetPosition(Position() + s.ToWorldDirection(Vec3(0, _baseOffset, 0)));
  _writtenVersion = t.Version();
  _surfaceVersion = s.GetTransform().Version();
}

// Carries the agent along when its surface has moved. The local position is unchanged, so writing
// it out again gives the new world position; FollowTransform goes first so that a push from other
// code is not overwritten.
void NavAgent::Ride() {
  if (!Usable() || !_updatePosition) return;
  NavSurface& s = *_surface.Get();
  if (s.GetTransform().Version() == _surfaceVersion) return;
  FollowTransform();
  WriteTransform();
}

void NavAgent::Step(float dt) {
  if (!Usable() || dt <= 0) return;
  NavSurface& s = *_surface.Get();
  dtNavMeshQuery* q = s.Detour().query;
  const dtQueryFilter* filter = &_system->Filter();
  FollowTransform();
  const float* p = _corridor->getPos();
  const Vec3 pos(p[0], p[1], p[2]);

  Vec3 desired(0);
  if (_hasPath) {
    float cornerVerts[kMaxCorners * 3];
    unsigned char cornerFlags[kMaxCorners];
    dtPolyRef cornerPolys[kMaxCorners];
    const int n = _corridor->findCorners(cornerVerts, cornerFlags, cornerPolys, kMaxCorners, q, filter);
    // No corners at all means nothing is left ahead: the remaining distance is then 0 and the
    // agent halts.
    const bool endInSight = n == 0 || (cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
    float remaining = 0;
    Vec3 from = pos;
    for (int i = 0; i < n; ++i) {
      Vec3 c(cornerVerts[3 * i], cornerVerts[3 * i + 1], cornerVerts[3 * i + 2]);
      // Distances are measured in the surface's ground plane, so height differences along a ramp
      // do not count.
      remaining += glm::length(Flat(c - from));
      from = c;
    }
    _remaining = endInSight ? remaining : std::numeric_limits<float>::infinity();
    if (endInSight && remaining <= _stoppingDistance + 1e-4f) {
      desired = Vec3(0);
    } else if (n > 0) {
      const Vec3 next(cornerVerts[0], cornerVerts[1], cornerVerts[2]);
      float speed = _speed;
      if (endInSight && _autoBraking && _acceleration > 0) {
        // Brake so that the agent comes to rest at the stopping distance.
        const float brakeSpeed = std::sqrt(2 * _acceleration * std::max(0.0f, remaining - _stoppingDistance));
        // Braking follows v = sqrt(2 * a * d). With acceleration 8 and speed 3.5, 1 unit left
        // allows 4 and is capped at 3.5, while 0.25 left gives 2. The lower bound, here 0.35,
        // keeps the last stretch from dragging on.
        speed = std::min(_speed, std::max(brakeSpeed, kCreepFraction * _speed));
      }
      desired = SafeNormalize(Flat(next - pos)) * speed;
    }
  }

  Vec3 change = desired - _localVelocity;
  const float maxChange = _acceleration * dt;
  // Limits speeding up, braking and turning alike: at acceleration 8 and dt 0.02 the velocity
  // changes by at most 0.16 a step.
  if (glm::length(change) > maxChange) change = SafeNormalize(change) * maxChange;
  _localVelocity += change;
  // Clears the small remainder so that an agent without a path comes to a full rest.
  if (!_hasPath && glm::length(_localVelocity) < 1e-3f) _localVelocity = Vec3(0);

  Vec3 step = _localVelocity * dt;
  if (_hasPath && _remaining < std::numeric_limits<float>::infinity()) {
    // Never overshoot the stopping point.
    const float room = std::max(0.0f, _remaining - _stoppingDistance);
    // With 0.05 units of room and a step of 0.07, the agent moves 0.05. The velocity is zeroed
    // only once the room is used up.
    if (glm::length(step) > room) {
      step = SafeNormalize(step) * room;
      if (room <= 1e-4f) _localVelocity = Vec3(0);
    }
  }
  if (glm::length(step) > 0) {
    Vec3 target = pos + step;
    _corridor->movePosition(&target.x, q, filter);
  }

  // Facing follows the actual velocity, not the desired one. Below 0.05 units/s its direction is
  // too unsteady to turn by, so the agent keeps its heading.
  if (_updateRotation && glm::length(Flat(_localVelocity)) > 0.05f) {
    Transform& t = GetTransform();
    Quat want = LookRotation(SafeNormalize(s.ToWorldDirection(Flat(_localVelocity))), s.ToWorldDirection(Vec3(0, 1, 0)));
    t.SetRotation(RotateTowards(t.Rotation(), want, _angularSpeed * dt));
  }
  WriteTransform();
}

}  // namespace sb
