/*
 * Keeps the lists of surfaces and agents and drives them in two phases of the frame. After the
 * update, surfaces are baked first, so agents have meshes to step on; after the late update,
 * agents ride along with their surfaces. The lists hold plain pointers that Add and Remove
 * maintain, and the components are not owned here.
 */
#include "engine/nav/nav_system.h"

#include <algorithm>

#include <DetourNavMeshQuery.h>

#include "engine/nav/detail/detour_mesh.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_surface.h"

namespace sb {

NavSystem::NavSystem(Scene& scene) : _scene(&scene), _filter(new detail::AreaFilter()) {
  _surfaces.reserve(16);
  _agents.reserve(64);
}

NavSystem::~NavSystem() {
  // Components still listed here would otherwise keep a pointer to a destroyed system.
  for (NavSurface* s : _surfaces) s->_system = nullptr;
  for (NavAgent* a : _agents) a->_system = nullptr;
  delete _filter;
}

void NavSystem::Add(NavSurface& s) {
  if (std::find(_surfaces.begin(), _surfaces.end(), &s) == _surfaces.end()) _surfaces.push_back(&s);
}
void NavSystem::Remove(NavSurface& s) { _surfaces.erase(std::remove(_surfaces.begin(), _surfaces.end(), &s), _surfaces.end()); }
void NavSystem::Add(NavAgent& a) {
  if (std::find(_agents.begin(), _agents.end(), &a) == _agents.end()) _agents.push_back(&a);
}
void NavSystem::Remove(NavAgent& a) { _agents.erase(std::remove(_agents.begin(), _agents.end(), &a), _agents.end()); }

void NavSystem::Run(Phase phase, float dt) {
  if (phase == Phase::AfterUpdate) {
    // This loop holds iterators, so EnsureBaked must not add or remove surfaces.
    for (NavSurface* s : _surfaces) s->EnsureBaked();
    // By index: an agent's step may not add agents, but stays safe if it does.
    for (size_t i = 0; i < _agents.size(); ++i) _agents[i]->Step(dt);
  } else if (phase == Phase::AfterLateUpdate) {
    for (size_t i = 0; i < _agents.size(); ++i) _agents[i]->Ride();
  }
}

}  // namespace sb
