#pragma once
// NavAgent: walks its object over the navigation surfaces of its scene.
//
// Enabling it places it on the nearest enabled NavSurface; it stays on that
// one surface (in the surface's local space, so it rides along when the
// surface moves) until it is disabled and enabled again. While it has a
// path it steers along the path's corners at Speed, changing velocity by
// at most Acceleration and turning at AngularSpeed, and halts within
// StoppingDistance of the end. Move() shifts it along the surface, never
// off it. With UpdatePosition on, the agent drives its transform (and a
// transform moved by other code pulls the agent along the surface);
// with it off the agent simulates without moving the object. A disabled
// agent neither moves nor holds its object.
//
// Units: units, units/s, units/s², degrees/s.

#include <algorithm>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/nav/nav_path.h"


namespace sb {

namespace detail {
struct AgentCorridor;
}

template <class T>
class TypeBuilder;
class NavSurface;
class NavSystem;

class NavAgent : public Component {
 public:
  NavAgent();
  ~NavAgent() override;
  static void Reflect(TypeBuilder<NavAgent>& t);

  float Speed() const { return _speed; }
  void SetSpeed(float v) { _speed = std::max(0.0f, v); }
  float AngularSpeed() const { return _angularSpeed; }
  void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = std::max(0.0f, degreesPerSecond); }
  float Acceleration() const { return _acceleration; }
  void SetAcceleration(float a) { _acceleration = std::max(0.0f, a); }
  float StoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float d) { _stoppingDistance = std::max(0.0f, d); }
  bool UpdatePosition() const { return _updatePosition; }
  void SetUpdatePosition(bool on);
  bool UpdateRotation() const { return _updateRotation; }
  void SetUpdateRotation(bool on) { _updateRotation = on; }
  float Radius() const { return _radius; }
  float Height() const { return _height; }

  // Plans from the agent's position to the surface point nearest target,
  // synchronously, into path. False (path Invalid) when the agent is not on
  // a surface or the target is nowhere near it; a partial path is true.
  bool CalculatePath(Vec3 target, NavPath& path);
  // Follows a path calculated on the agent's current surface; false otherwise.
  bool SetPath(const NavPath& path);
  // Plans and follows in one go.
  bool SetDestination(Vec3 target);
  // Drops the path: the agent slows down and stands.
  void ResetPath();
  // Moves by a world-space offset along the surface at once.
  void Move(Vec3 offset);
  // Places the agent on the surface nearest position; false if none is near.
  bool Warp(Vec3 position);

  // The agent's own position on its surface, world space.
  Vec3 Position() const;
  Vec3 Velocity() const;
  bool IsOnNavMesh() const;
  bool HasPath() const { return _hasPath; }
  NavPathStatus PathStatus() const { return _pathStatus; }
  Vec3 Destination() const;
  // Along the remaining corners; infinite when the end is not yet in sight.
  float RemainingDistance() const { return _remaining; }
  NavSurface* Surface() const { return _surface.Get(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  void Step(float dt);
  void Ride();
  void WriteTransform();
  void FollowTransform();
  bool PlaceNear(Vec3 world, bool logFailure);
  bool Usable() const;

  float _speed = 3.5f;
  float _angularSpeed = 120.0f;
  float _acceleration = 8.0f;
  float _stoppingDistance = 0.0f;
  float _radius = 0.5f;
  float _height = 2.0f;
  float _baseOffset = 0.0f;
  bool _updatePosition = true;
  bool _updateRotation = true;
  bool _autoBraking = true;

  NavSystem* _system = nullptr;
  Ref<NavSurface> _surface;
  std::unique_ptr<detail::AgentCorridor> _corridor;
  Vec3 _localVelocity{0};
  Vec3 _localTarget{0};
  bool _hasPath = false;
  NavPathStatus _pathStatus = NavPathStatus::Invalid;
  float _remaining = 0;
  uint32_t _writtenVersion = 0;
  uint32_t _surfaceVersion = 0;
};

}  // namespace sb
