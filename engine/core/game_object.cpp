#include "engine/core/game_object.h"

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace sb {

// Made by engine/ui; the core only knows it is a Transform.
std::unique_ptr<Transform> MakeRectTransform();

GameObject::GameObject(Scene& scene, std::string name, bool rectTransform) : _scene(&scene) {
  SetName(std::move(name));
  std::unique_ptr<Transform> t = rectTransform ? MakeRectTransform() : std::make_unique<Transform>();
  t->_gameObject = this;
  t->_transform = t.get();
  t->_created = true;
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() { MarkDestroyed(); }

bool GameObject::WantsCollisions() const {
  if (_wantsCollisions < 0) {
    _wantsCollisions = 0;
    for (const auto& c : _components)
      if (c->WantsCollisions()) _wantsCollisions = 1;
  }
  return _wantsCollisions > 0;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->_gameObject = this;
  raw->_transform = _transform;
  _components.push_back(std::move(c));
  ComponentsChanged();
  _scene->RegisterComponent(raw);
  if (_born && _activeInHierarchy && !_destroyPending) {
    raw->RunCreate();
    if (raw->_enabled && _activeInHierarchy && !raw->_live) raw->RunEnable();
  }
  return raw;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  Transform* p = _transform->Parent();
  bool now = _activeSelf && (!p || p->GetGameObject()._activeInHierarchy);
  if (!_born) {
    _activeInHierarchy = now;
    return;
  }
  if (now != _activeInHierarchy) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool active) {
  _activeInHierarchy = active;
  // Callbacks may add components or children; those take their own steps.
  const size_t n = _components.size();
  for (size_t i = 1; i < n && i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (c->_destroyStepDone) continue;
    if (active) {
      if (_activeInHierarchy != active) return;
      if (!c->_created) c->RunCreate();
      if (c->_enabled && !c->_live && _activeInHierarchy) c->RunEnable();
    } else {
      if (c->_live) c->RunDisable();
      _scene->GetWorld().Routines().StopAllOf(c);
    }
  }
  // The children as they were when the change began (callbacks may reparent
  // them), in one reusable buffer per depth of the tree: objects that are
  // switched on and off all the time (pooled bullets) then cost no allocation.
  static std::vector<std::vector<Transform*>> snapshots;
  static size_t depth = 0;
  if (depth >= snapshots.size()) snapshots.emplace_back();
  snapshots[depth].assign(_transform->Children().begin(), _transform->Children().end());
  const size_t level = depth++;
  // Indexed each time: a nested change may grow snapshots and move it.
  for (size_t i = 0; i < snapshots[level].size(); ++i) {
    GameObject& g = snapshots[level][i]->GetGameObject();
    bool childNow = active && g._activeSelf;
    if (childNow != g._activeInHierarchy && g._born) g.PropagateActivation(childNow);
  }
  snapshots[level].clear();
  --depth;
}

}  // namespace sb
