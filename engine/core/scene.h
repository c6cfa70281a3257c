#pragma once
// Scene: owns its objects, runs their lifecycle, and hosts the per-scene
// systems (physics, navigation, animation, UI, ...).

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/system.h"

namespace sb {

class World;
class Prefab;

class Scene {
 public:
  Scene(World& world, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  World& GetWorld() const { return *_world; }
  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }

  // A new, active, empty object (a root when parent is null). Objects made
  // by code are born at once: components added to them get their steps
  // straight away.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr, bool rectTransform = false);

  // A fresh copy of a template: the whole copy's creation steps, then its
  // enable steps. keepLocalPose keeps the template's root pose relative to
  // the parent instead of in world space.
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool keepLocalPose = true);
  GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

  const std::vector<GameObject*>& Roots() const { return _roots; }
  // An object by a path of names from a root ("Level/Platform 1"); null if none.
  GameObject* Find(std::string_view path) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : _components)
      if (c && !c->_destroyStepDone && (includeInactive || c->GetGameObject().ActiveInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : _components)
      if (c && !c->_destroyStepDone && (includeInactive || c->GetGameObject().ActiveInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }

  // The scene's system of type T, made on first use.
  template <class T>
  T& GetSystem() {
    for (auto& s : _systems)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    _systems.push_back(std::move(sys));
    SortSystems();
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (auto& s : _systems)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<System>>& Systems() const { return _systems; }

  // Runs the creation steps of every object below roots (hierarchy order),
  // then the enable steps. Used by the loader and by Instantiate.
  void Birth(const std::vector<GameObject*>& roots);
  // Objects built but not yet born: steps are held until Birth.
  GameObject& CreateUnbornObject(std::string name, Transform* parent, bool rectTransform);

  // Frame steps (called by the world).
  void RunFixedUpdates();
  void RunFirstFrames();
  void RunUpdates();
  void RunLateUpdates();
  void RunPhase(Phase phase, float dt);
  void FlushDestroys();
  void NotifyApplicationPause(bool paused);
  bool HasPendingDestroys() const { return !_destroyQueue.empty(); }

  // Disables and destroys everything at once (scene unload).
  void DestroyAll();

  // Moves a root object and its components into another scene (objects that survive loads).
  void MoveRootTo(GameObject& root, Scene& target);

  size_t ObjectCount() const { return _objects.size(); }
  size_t ComponentCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend void Destroy(Object*);
  friend void DestroyImmediate(Object*);

  // One lifecycle step on every component that is live and past its first
  // frame and overrides it.
  struct StepList {
    std::vector<uint32_t> indices;  // into _components, in creation order
    uint64_t builtFor = ~0ull;      // the _componentsVersion it was built for
    size_t scanned = 0;             // _components below this index have been looked at
    bool learned = false;           // a member found it does not override the step
  };
  void RunStep(void (Component::*step)(), StepList& list, uint8_t skipBit);
  void RegisterComponent(Component* c);
  void QueueFirstFrame(Component* c);
  void QueueDestroy(Object* o);
  void DestroyObjectNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void DisableSubtree(GameObject& go);
  void DestroyStepsSubtree(GameObject& go);
  void ReleaseSubtree(GameObject& go);
  void CollectHierarchy(GameObject& go, std::vector<GameObject*>& out) const;
  void AddRoot(GameObject* go);
  void RemoveRoot(GameObject* go);
  void SortSystems();
  void ForgetComponent(Component* c);

  World* _world;
  std::string _name;
  int _buildIndex;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<GameObject*> _roots;
  std::vector<Component*> _components;  // creation order; null once destroyed
  std::vector<Component*> _firstFrameQueue;
  struct PendingDestroy {
    Object* object;
    std::shared_ptr<LifeToken> life;
  };
  std::vector<PendingDestroy> _destroyQueue;
  std::vector<std::unique_ptr<System>> _systems;
  size_t _nullComponents = 0;
  uint64_t _componentsVersion = 0;  // bumped when _components is compacted or cleared
  StepList _fixedUpdates, _updates, _lateUpdates;
};

}  // namespace sb
