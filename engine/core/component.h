#pragma once
// Component: a behaviour on a GameObject, with the lifecycle steps the world
// calls in its frame order (see World::Step).
//
//   OnCreate      once, when created if the object is active in the hierarchy,
//                 otherwise the first time it becomes active, just before its
//                 first OnEnable.
//   OnEnable / OnDisable   whenever its effective state (enabled and active
//                 in the hierarchy) changes.
//   OnFirstFrame  once, on the frame after it was enabled, before its first OnUpdate.
//   OnUpdate, OnLateUpdate, OnFixedUpdate   per frame / per fixed step.
//   OnDestroy     once, when destroyed, if OnCreate ran.

#include <concepts>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace sb {

class GameObject;
class Transform;
class Scene;
class World;
class Collider;
struct Collision;
struct PointerEvent;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& GetGameObject() const { return *_gameObject; }
  Transform& GetTransform() const { return *_transform; }
  Scene& GetScene() const;
  World& GetWorld() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy: its OnEnable has run.
  bool IsActiveAndEnabled() const { return _live; }
  bool IsDestroyPending() const { return _destroyPending; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines run by this component: the body runs at once up to its first
  // wait. They end when the object is deactivated or destroyed, not when
  // only the component is disabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // A one-shot call after delay seconds of scaled time; dropped if this
  // component is destroyed first.
  void Invoke(float delaySeconds, std::function<void()> fn);
  // The same for a registered method of this component, named as in content files.
  void InvokeByName(std::string_view method, float delaySeconds);
  void CancelInvokes();

  // A fault content cannot rule out at load time (a sibling missing, a scene
  // without its hub, a target destroyed): one error line naming the type and
  // the object's path from its scene root, then silence, so a step that runs
  // every frame does not flood the log.
  void ReportFault(std::string_view what);

  // Lifecycle steps, empty by default. The per-frame ones a component does
  // not override are left out of the scene's frame passes: a crowd's
  // hundreds of renderers, bone parts and waiting ragdoll bodies cost them
  // nothing. Components made through AddComponent or the type registry are
  // known from their type (NoteStepsOf); any other notes it on its first call.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnUpdate() { _skipSteps |= kSkipsUpdate; }
  virtual void OnLateUpdate() { _skipSteps |= kSkipsLateUpdate; }
  virtual void OnFixedUpdate() { _skipSteps |= kSkipsFixedUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Contact callbacks (physics).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnCollisionExit(Collision& /*collision*/) {}
  // True for components that take OnCollisionEnter/Exit. Between two solid
  // colliders that no dynamic body moves (kinematic or static on both
  // sides) contacts are worked out only when one side's object has such a
  // component when the two first come near; triggers and dynamic bodies
  // always get theirs.
  virtual bool WantsCollisions() const { return false; }

  // Pointer callbacks (UI elements and 3D colliders under the pointer).
  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  virtual void OnPointerUp(const PointerEvent& /*e*/) {}
  virtual void OnPointerTap(const PointerEvent& /*e*/) {}
  virtual void OnBeginDrag(const PointerEvent& /*e*/) {}
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  virtual void OnEndDrag(const PointerEvent& /*e*/) {}
  // True for components that take pointer callbacks (the UI router asks).
  virtual bool WantsPointer() const { return false; }

  // Notes the per-frame steps that type T leaves to Component. A step T or a
  // base between redeclares (whatever its access) counts as overridden.
  template <class T>
  static void NoteStepsOf(Component& c) {
    using Step = void (Component::*)();
    if constexpr (requires { { &T::OnUpdate } -> std::same_as<Step>; }) c._skipSteps |= kSkipsUpdate;
    if constexpr (requires { { &T::OnLateUpdate } -> std::same_as<Step>; }) c._skipSteps |= kSkipsLateUpdate;
    if constexpr (requires { { &T::OnFixedUpdate } -> std::same_as<Step>; }) c._skipSteps |= kSkipsFixedUpdate;
  }

 private:
  friend class GameObject;
  friend class Scene;
  friend class World;
  friend void Destroy(Object*);

  void RunCreate();
  void RunEnable();
  void RunDisable();

  GameObject* _gameObject = nullptr;
  Transform* _transform = nullptr;  // the object's, kept here: asked for on every hot path
  bool _enabled = true;
  bool _created = false;
  bool _live = false;
  bool _firstFrameDone = false;
  static constexpr uint8_t kSkipsFixedUpdate = 1, kSkipsUpdate = 2, kSkipsLateUpdate = 4;
  uint8_t _skipSteps = 0;  // per-frame steps found not overridden
  bool _destroyPending = false;
  bool _destroyStepDone = false;
  bool _queuedFirstFrame = false;
  bool _faultReported = false;
  size_t _sceneIndex = 0;
};

// Deferred destruction of an object or a component, at the end of the frame.
void Destroy(Object* object);
inline void Destroy(Object& object) { Destroy(&object); }
// Destroys at once; for tools and tests.
void DestroyImmediate(Object* object);

}  // namespace sb
