#pragma once
// NavSurface: a navigation mesh baked with Recast from the solid colliders
// on its object and below it, in the object's local space (position and
// rotation; scale is baked in). The mesh rides with the object: an
// elevator's surface carries its agents along.
//
// The bake runs once, when its scene loads (at the latest on the first
// navigation update; earlier if an agent asks for the surface). Bake()
// rebuilds it on demand. A mesh kept with the content for the same input
// (content/nav/, made by scripts/bake-nav) is read instead of baked again. Switching the component off takes the surface out
// of navigation without losing the mesh.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"

namespace sb {

namespace detail {
struct DetourMesh;
}

template <class T>
class TypeBuilder;
class NavSystem;

// How the walkable area is found; distances in units, angles in degrees.
struct NavBakeSettings {
  float agentRadius = 0.5f;   // walls are kept this far away
  float agentHeight = 2.0f;   // headroom needed
  float agentClimb = 0.4f;    // highest step walked up
  float agentSlope = 45.0f;   // steepest walkable slope
  float cellSize = 0.1f;      // horizontal resolution of the bake
  float cellHeight = 0.1f;    // vertical resolution
  float minRegionArea = 1.0f; // smaller islands (square units) are dropped

  static void Reflect(TypeBuilder<NavBakeSettings>& t);
};

class NavSurface : public Component {
 public:
  NavSurface();
  ~NavSurface() override;
  static void Reflect(TypeBuilder<NavSurface>& t);

  const NavBakeSettings& Settings() const { return _settings; }
  void SetSettings(const NavBakeSettings& s) { _settings = s; }
  // Layers of the colliders that are baked; all by default.
  void SetLayers(LayerMask layers) { _layers = layers; }

  // Bakes now. False, with an error naming the object logged, when there is
  // nothing to bake or no walkable area comes out of it.
  bool Bake();
  // The same, saying why in error instead of logging it (the content check).
  bool Bake(std::string& error);
  // From now on every bake is made afresh and its mesh written into folder,
  // named by its input, ready to be kept with the content under nav/
  // (scripts/bake-nav); empty goes back to reading the kept meshes.
  static void SetBakeOutput(std::string folder);
  // Bakes if it has not been tried yet; true when a mesh is ready.
  bool EnsureBaked();
  bool HasMesh() const;
  // True when the mesh was read from the content's kept meshes, not baked.
  bool FromKeptMesh() const { return _fromKeptMesh; }
  int PolygonCount() const;

  // Between world space and the surface's local space.
  Vec3 ToLocal(Vec3 world) const;
  Vec3 ToWorld(Vec3 local) const;
  Vec3 ToLocalDirection(Vec3 world) const;
  Vec3 ToWorldDirection(Vec3 local) const;

  // The baked mesh, for the engine's own navigation code (engine/nav/detail/detour_mesh.h).
  const detail::DetourMesh& Detour() const { return *_detour; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Bake(std::string* error);
  friend class NavSystem;
  void FreeMesh();
  // Takes a mesh in Detour's allocation and opens the query on it.
  bool InitMesh(unsigned char* data, int size, const std::string& where);
  void CollectColliders(const GameObject& go, std::vector<const class Collider*>& out) const;
  bool IsGround(const class Collider& c) const;

  NavBakeSettings _settings;
  LayerMask _layers = LayerMask::All();
  std::unique_ptr<detail::DetourMesh> _detour;
  bool _bakeTried = false;
  bool _fromKeptMesh = false;
  NavSystem* _system = nullptr;
};

}  // namespace sb
