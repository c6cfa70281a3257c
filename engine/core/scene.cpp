/*
 * Holds a scene's objects and takes their components through creation, per-frame steps and
 * destruction. _objects owns the objects, while the root list, component list and first-frame
 * queue hold plain pointers that must be corrected whenever something is freed or moved. Unborn
 * objects get their create and enable steps from Birth; queued destroys are carried out by
 * FlushDestroys. A freed component leaves a null slot, so that passes walking by index stay valid,
 * and a flush closes the gaps once there are enough of them.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/world.h"

namespace sb {

Scene::Scene(World& world, std::string name, int buildIndex)
    : _world(&world), _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() {
  // Objects go first, so their disable and destroy steps run while the systems still exist.
  DestroyAll();
  _systems.clear();
}

// The object stays unborn: AttachComponent then only registers components, and their create steps
// wait for Birth.
GameObject& Scene::CreateUnbornObject(std::string name, Transform* parent, bool rectTransform) {
  auto go = std::make_unique<GameObject>(*this, std::move(name), rectTransform);
  GameObject& ref = *go;
  ref._index = _objects.size();
  _objects.push_back(std::move(go));
  if (parent) {
    ref._transform->_parent = parent;
    ref._transform->_underFollower = parent->FollowsSomething();
    parent->_children.push_back(ref._transform);
  } else {
    _roots.push_back(&ref);
  }
  return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent, bool rectTransform) {
  GameObject& go = CreateUnbornObject(std::move(name), parent, rectTransform);
  // Born before it has any component but its transform, so there are no steps to run here;
  // components added later run theirs at once if the object is active.
  go._born = true;
  Transform* p = go._transform->Parent();
  go._activeInHierarchy = go._activeSelf && (!p || p->GetGameObject()._activeInHierarchy);
  return go;
}

// Lists parents before their children, an order Birth depends on.
void Scene::CollectHierarchy(GameObject& go, std::vector<GameObject*>& out) const {
  out.push_back(&go);
  for (Transform* c : go._transform->Children()) CollectHierarchy(c->GetGameObject(), out);
}

void Scene::Birth(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots) CollectHierarchy(*r, all);
  for (GameObject* go : all) {
    if (go->_born) continue;
    go->_born = true;
    Transform* p = go->_transform->Parent();
    // The parent's flag is already settled when a child reads it. Under an inactive root, a child
    // with _activeSelf true still gets false.
    go->_activeInHierarchy = go->_activeSelf && (!p || p->GetGameObject()._activeInHierarchy);
  }
  // Every creation step first, then every enable step: components may rely
  // on their siblings having been created when they are enabled.
  for (GameObject* go : all) {
    // Objects inactive now are passed over; PropagateActivation creates their components when they
    // are first switched on.
    if (!go->_activeInHierarchy || go->_destroyPending) continue;
    // Slot 0 is the transform, which counts as created from the start. The size is read anew each
    // time because a create step may add components.
    for (size_t i = 1; i < go->_components.size(); ++i) {
      Component* c = go->_components[i].get();
      if (!c->_created && !c->_destroyStepDone && go->_activeInHierarchy) c->RunCreate();
    }
  }
  for (GameObject* go : all) {
    if (!go->_activeInHierarchy || go->_destroyPending) continue;
    for (size_t i = 1; i < go->_components.size(); ++i) {
      Component* c = go->_components[i].get();
      // A component added during the create pass may already be live, and must not be enabled
      // twice.
      if (c->_created && c->_enabled && !c->_live && !c->_destroyStepDone && go->_activeInHierarchy)
        c->RunEnable();
    }
  }
}

// "UI/Menu/Title" looks for a root named "UI" and hands "Menu/Title" to its transform. If that
// fails, the search goes on with further roots of the same name.
GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (GameObject* r : _roots) {
    if (r->Name() != head || r->_destroyPending) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->_transform->Find(path.substr(slash + 1))) return &t->GetGameObject();
  }
  return nullptr;
}

void Scene::AddRoot(GameObject* go) { _roots.push_back(go); }

void Scene::RemoveRoot(GameObject* go) { _roots.erase(std::remove(_roots.begin(), _roots.end(), go), _roots.end()); }

void Scene::RegisterComponent(Component* c) {
  c->_sceneIndex = _components.size();
  _components.push_back(c);
}

void Scene::QueueFirstFrame(Component* c) {
  c->_queuedFirstFrame = true;
  _firstFrameQueue.push_back(c);
}

// The life token is kept beside the pointer so that the flush can tell, without touching the
// object, whether it is already gone. Queueing an object twice is therefore harmless.
void Scene::QueueDestroy(Object* o) { _destroyQueue.push_back({o, o->Life()}); }

size_t Scene::ComponentCount() const { return _components.size() - _nullComponents; }

// Calls one step on the components that may override it. The list caches indices: after scanning
// slots 0 to 2, a pass that finds two more components looks only at slots 3 and 4.
void Scene::RunStep(void (Component::*step)(), StepList& list, uint8_t skipBit) {
  // New components are appended to _components, so the list only takes in
  // the ones past what it has seen; a compaction renumbers everything.
  if (list.builtFor != _componentsVersion) {
    // Must come before the pruning below, whose old indices could lie past the end of a compacted
    // list.
    list.indices.clear();
    list.scanned = 0;
    list.builtFor = _componentsVersion;
  }
  if (list.learned) {
    // Drop those that turned out not to override the step (and the gone), in order.
    std::erase_if(list.indices, [&](uint32_t i) { return !_components[i] || (_components[i]->_skipSteps & skipBit); });
    list.learned = false;
  }
  for (size_t i = list.scanned; i < _components.size(); ++i)
    if (_components[i] && !(_components[i]->_skipSteps & skipBit)) list.indices.push_back(static_cast<uint32_t>(i));
  list.scanned = _components.size();
  // Components added during the pass join on the next frame. By index: a
  // step may destroy a component at once (tools do), which nulls its slot.
  const size_t n = list.indices.size();
  for (size_t k = 0; k < n; ++k) {
    const uint32_t i = list.indices[k];
    Component* c = _components[i];
    // Disabled components are skipped but keep their place in the list, since they may be enabled
    // again.
    if (!c || !c->_live || !c->_firstFrameDone) continue;
    (c->*step)();
    // The slot is compared first because the step may have freed c, which must then not be read.
    if (_components[i] == c && (c->_skipSteps & skipBit)) list.learned = true;
  }
}

void Scene::RunFixedUpdates() { RunStep(&Component::OnFixedUpdate, _fixedUpdates, Component::kSkipsFixedUpdate); }

void Scene::RunFirstFrames() {
  // Components enabled while this runs wait for the next frame.
  const size_t n = _firstFrameQueue.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _firstFrameQueue[i];
    // ForgetComponent nulls the entries of destroyed components.
    if (!c) continue;
    c->_queuedFirstFrame = false;
    if (c->_live && !c->_firstFrameDone && !c->_destroyStepDone) {
      c->_firstFrameDone = true;
      c->OnFirstFrame();
    }
  }
  // Only the entries walked above are dropped. Those queued meanwhile stand behind them, and
  // nothing shifts during the loop because ForgetComponent nulls entries instead of erasing them.
  _firstFrameQueue.erase(_firstFrameQueue.begin(), _firstFrameQueue.begin() + static_cast<long>(n));
}

void Scene::RunUpdates() { RunStep(&Component::OnUpdate, _updates, Component::kSkipsUpdate); }

void Scene::RunLateUpdates() { RunStep(&Component::OnLateUpdate, _lateUpdates, Component::kSkipsLateUpdate); }

void Scene::RunPhase(Phase phase, float dt) {
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->Run(phase, dt);
}

// Systems with equal Order() keep their relative order, as the sort is stable.
void Scene::SortSystems() {
  std::stable_sort(_systems.begin(), _systems.end(),
                   [](const std::unique_ptr<System>& a, const std::unique_ptr<System>& b) {
                     return a->Order() < b->Order();
                   });
}

void Scene::NotifyApplicationPause(bool paused) {
  const size_t n = _components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (c && c->_live) c->OnApplicationPause(paused);
  }
}

void Scene::DisableSubtree(GameObject& go) {
  for (size_t i = 1; i < go._components.size(); ++i) {
    Component* c = go._components[i].get();
    if (c->_live) c->RunDisable();
    // Done for components that are not live as well, as they may still own routines or delayed
    // calls.
    _world->Routines().StopAllOf(c);
    _world->CancelDelayedCalls(c);
  }
  go._activeInHierarchy = false;
  // A copy, since callbacks may reparent children during the walk.
  std::vector<Transform*> children = go._transform->Children();
  for (Transform* t : children) DisableSubtree(t->GetGameObject());
}

void Scene::DestroyStepsSubtree(GameObject& go) {
  for (size_t i = 1; i < go._components.size(); ++i) {
    Component* c = go._components[i].get();
    if (c->_destroyStepDone) continue;
    // Set before OnDestroy, so lookups no longer find the component and destroying it again from
    // its own callback returns early.
    c->_destroyStepDone = true;
    if (c->_created) c->OnDestroy();
  }
  std::vector<Transform*> children = go._transform->Children();
  for (Transform* t : children) DestroyStepsSubtree(t->GetGameObject());
}

// Frees children before their parent. No callbacks may be pending by now: the disable and destroy
// steps have to be run first.
void Scene::ReleaseSubtree(GameObject& go) {
  std::vector<Transform*> children = go._transform->Children();
  for (Transform* t : children) ReleaseSubtree(t->GetGameObject());
  for (auto& c : go._components) {
    c->MarkDestroyed();
    // The transform was never registered with the scene, so it has no slot to give up.
    if (c.get() != go._transform) ForgetComponent(c.get());
  }
  go.MarkDestroyed();
  go._transform->_children.clear();
  // Swap-remove from the object list; the list order carries no meaning.
  size_t idx = go._index;
  // The index is read after the children are gone, because their removal may have moved this
  // object. Removing slot 2 of 6 puts the object from slot 5 there and sets its _index to 2.
  std::unique_ptr<GameObject> owned = std::move(_objects[idx]);
  if (idx + 1 != _objects.size()) {
    _objects[idx] = std::move(_objects.back());
    _objects[idx]->_index = idx;
  }
  _objects.pop_back();
  owned.reset();
}

void Scene::DestroyObjectNow(GameObject& go) {
  if (!go.IsAlive()) return;
  // Set first, so that components attached by the callbacks below do not run their create steps.
  go._destroyPending = true;
  DisableSubtree(go);
  DestroyStepsSubtree(go);
  if (go._transform->Parent()) {
    go._transform->DetachFromParent();
  } else {
    RemoveRoot(&go);
  }
  ReleaseSubtree(go);
}

void Scene::DestroyComponentNow(Component& c) {
  if (!c.IsAlive() || c._destroyStepDone) return;
  if (c._live) c.RunDisable();
  _world->Routines().StopAllOf(&c);
  _world->CancelDelayedCalls(&c);
  c._destroyStepDone = true;
  if (c._created) c.OnDestroy();
  c.MarkDestroyed();
  ForgetComponent(&c);
  // Everything needed from c is read before the erase, which frees it.
  auto& list = c._gameObject->_components;
  c._gameObject->ComponentsChanged();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      list.erase(it);
      break;
    }
}

void Scene::FlushDestroys() {
  // OnDestroy may destroy more; those join this flush. An entry may already
  // be gone with a parent destroyed before it.
  for (size_t i = 0; i < _destroyQueue.size(); ++i) {
    Object* o = _destroyQueue[i].object;
    // The pointer may dangle, so the token is asked before the object is touched.
    if (!_destroyQueue[i].life->alive) continue;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      DestroyObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyComponentNow(*c);
    }
  }
  _destroyQueue.clear();
  // Compacts when over 64 slots, and over a quarter of the list, are empty: 65 of 259 qualifies
  // (260 > 259), 65 of 260 does not.
  if (_nullComponents > 64 && _nullComponents * 4 > _components.size()) {
    size_t w = 0;
    for (size_t r = 0; r < _components.size(); ++r) {
      if (!_components[r]) continue;
      _components[r]->_sceneIndex = w;
      _components[w++] = _components[r];
    }
    _components.resize(w);
    _nullComponents = 0;
    // Tells the step lists that their stored indices are stale.
    ++_componentsVersion;
  }
}

void Scene::ForgetComponent(Component* c) {
  // Checking that the slot still holds c keeps a repeated call from counting it twice.
  if (c->_sceneIndex < _components.size() && _components[c->_sceneIndex] == c) {
    _components[c->_sceneIndex] = nullptr;
    ++_nullComponents;
  }
  if (c->_queuedFirstFrame) {
    std::replace(_firstFrameQueue.begin(), _firstFrameQueue.end(), c, static_cast<Component*>(nullptr));
    c->_queuedFirstFrame = false;
  }
}

void Scene::DestroyAll() {
  // A copy, because RemoveRoot changes _roots inside the last loop. Each stage covers all these
  // roots before the next begins, so an OnDestroy can still reach objects under other roots.
  std::vector<GameObject*> roots = _roots;
  for (GameObject* r : roots) DisableSubtree(*r);
  for (GameObject* r : roots) DestroyStepsSubtree(*r);
  for (GameObject* r : roots) {
    RemoveRoot(r);
    ReleaseSubtree(*r);
  }
  _objects.clear();
  _roots.clear();
  _components.clear();
  ++_componentsVersion;
  _firstFrameQueue.clear();
  _destroyQueue.clear();
  _nullComponents = 0;
}

// Moves the whole subtree without running enable or disable steps itself; ownership, indices and
// registrations pass to the target.
void Scene::MoveRootTo(GameObject& root, Scene& target) {
  if (root._transform->Parent()) root._transform->SetParent(nullptr, true);
  std::vector<GameObject*> all;
  CollectHierarchy(root, all);
  RemoveRoot(&root);
  target._roots.push_back(&root);
  for (GameObject* go : all) {
    size_t idx = go->_index;
    std::unique_ptr<GameObject> owned = std::move(_objects[idx]);
    if (idx + 1 != _objects.size()) {
      _objects[idx] = std::move(_objects.back());
      _objects[idx]->_index = idx;
    }
    _objects.pop_back();
    go->_scene = &target;
    go->_index = target._objects.size();
    target._objects.push_back(std::move(owned));
    for (size_t i = 1; i < go->_components.size(); ++i) {
      Component* c = go->_components[i].get();
      // Read before ForgetComponent clears it, or a waiting first-frame step would be lost in the
      // move.
      bool queued = c->_queuedFirstFrame;
      // Must precede RegisterComponent, which overwrites the _sceneIndex needed to find the old
      // slot.
      ForgetComponent(c);
      target.RegisterComponent(c);
      if (queued) target.QueueFirstFrame(c);
    }
  }
}

}  // namespace sb
