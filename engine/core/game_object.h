#pragma once
// GameObject: a named node of a scene with a layer, an active switch, a
// Transform (or RectTransform for UI) and a list of components.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace sb {

class Scene;

class GameObject : public Object {
 public:
  // Objects are made by a Scene (Scene::CreateObject, Instantiate, loading).
  GameObject(Scene& scene, std::string name, bool rectTransform = false);
  ~GameObject() override;

  Transform& GetTransform() const { return *_transform; }
  Scene& GetScene() const { return *_scene; }

  int Layer() const { return _layer; }
  void SetLayer(int layer) {
    if (layer == _layer) return;
    _layer = layer;
    ++_layerChanges;
  }
  // Grows whenever any object's layer changes (physics finds pairs anew).
  static uint32_t LayerChanges() { return _layerChanges; }
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  // Runs the enable or disable steps of every component below whose
  // effective state changes, parents before children.
  void SetActive(bool active);
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }

  // Adds a component: its creation step runs at once if the object is
  // active in the hierarchy, and its enable step follows; its first-frame
  // step comes on the next frame.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Component::NoteStepsOf<T>(*raw);
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> c);
  // Whether a component of this object takes collision callbacks; kept
  // until the object's components change (the physics pair filter asks).
  bool WantsCollisions() const;
  // Bumped whenever any object's components change, so caches of who takes
  // collision callbacks know when to look again.
  static uint32_t ListenersVersion() { return _listenersVersion; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (!c->_destroyStepDone)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (!c->_destroyStepDone)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  bool IsDestroyPending() const { return _destroyPending; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  friend void Destroy(Object*);
  void PropagateActivation(bool active);
  void RefreshActiveInHierarchy();

  Scene* _scene;
  std::vector<std::unique_ptr<Component>> _components;  // [0] is the transform
  Transform* _transform;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _born = false;  // its scene has run the creation steps for it
  mutable int8_t _wantsCollisions = -1;  // -1: not worked out since the components changed
  static inline uint32_t _listenersVersion = 0;
  static inline uint32_t _layerChanges = 0;
  void ComponentsChanged() {
    _wantsCollisions = -1;
    ++_listenersVersion;
  }
  bool _destroyPending = false;
  size_t _index = 0;  // in the scene's object list
  std::string _tag;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : _transform->Children())
    if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  GetComponents(out);
  for (Transform* child : _transform->Children())
    child->GetGameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = _transform; t; t = t->Parent())
    if (auto* c = t->GetGameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  _gameObject->GetComponentsInChildren(out, includeInactive);
  return out;
}
template <class T>
T* Component::GetComponentInParent() const {
  return _gameObject->GetComponentInParent<T>();
}

}  // namespace sb
