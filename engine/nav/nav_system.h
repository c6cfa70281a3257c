#pragma once
// NavSystem: the scene's navigation. Bakes the scene's surfaces when it
// first runs and moves every enabled agent once per frame after all
// OnUpdate calls; after OnLateUpdate it puts the agents of surfaces that
// moved during the frame back on them. Reached with scene.GetSystem<NavSystem>().

#include <vector>

#include "engine/core/system.h"
#include "engine/math/math.h"

namespace sb {

namespace detail {
struct AreaFilter;
}

class Scene;
class NavSurface;
class NavAgent;

class NavSystem : public System {
 public:
  explicit NavSystem(Scene& scene);
  ~NavSystem() override;
  void Run(Phase phase, float dt) override;

  const std::vector<NavSurface*>& EnabledSurfaces() const { return _surfaces; }
  // Which polygons agents walk (engine/nav/detail/detour_mesh.h).
  const detail::AreaFilter& Filter() const { return *_filter; }

  // For the components of this module.
  void Add(NavSurface& s);
  void Remove(NavSurface& s);
  void Add(NavAgent& a);
  void Remove(NavAgent& a);

 private:
  Scene* _scene;
  std::vector<NavSurface*> _surfaces;
  std::vector<NavAgent*> _agents;
  detail::AreaFilter* _filter;
};

}  // namespace sb
