/*
 * Moves a component through its lifecycle by setting state flags before calling the matching
 * virtual step, so a step that changes the enabled state again sees current flags. Routines and
 * delayed calls go to the world with this component as their owner. Deferred destruction is marked
 * once and queued on the scene.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/services/log.h"

namespace sb {

Component::~Component() { MarkDestroyed(); }

Scene& Component::GetScene() const { return _gameObject->GetScene(); }
World& Component::GetWorld() const { return _gameObject->GetScene().GetWorld(); }

// The flag goes up first, so toggling the component inside OnCreate cannot run OnCreate a second
// time.
void Component::RunCreate() {
  _created = true;
  OnCreate();
}

// Being live before OnEnable lets a SetEnabled(false) made inside it reach RunDisable.
void Component::RunEnable() {
  _live = true;
  if (!_firstFrameDone && !_queuedFirstFrame) GetScene().QueueFirstFrame(this);
  OnEnable();
}

void Component::RunDisable() {
  _live = false;
  OnDisable();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  GameObject& go = *_gameObject;
  // Only the wish is recorded here while the object is unborn or inactive, or once the destroy
  // step is done.
  if (!go._born || !go._activeInHierarchy || _destroyStepDone) return;
  if (enabled) {
    if (!_created) RunCreate();
    // Both flags are read again because OnCreate may have disabled the component, or disabled and
    // re-enabled it, which already ran RunEnable.
    if (_enabled && !_live) RunEnable();
  } else if (_live) {
    RunDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetWorld().Routines().StopAllOf(this); }

void Component::Invoke(float delaySeconds, std::function<void()> fn) {
  GetWorld().AddDelayedCall(this, delaySeconds, std::move(fn));
}

// The name is looked up now, not when the delay ends, so an unknown method is logged at once and
// nothing is scheduled.
void Component::InvokeByName(std::string_view method, float delaySeconds) {
  const TypeInfo* type = TypeRegistry::Instance().TypeOf(*this);
  const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
  if (!m) {
    Log::Error("Invoke: " + (type ? type->name : std::string("an unregistered component")) + " on '" +
               GetGameObject().Name() + "' has no method '" + std::string(method) + "'");
    return;
  }
  Invoke(delaySeconds, [this, m] { m->invoke(*this, {}); });
}

void Component::CancelInvokes() { GetWorld().CancelDelayedCalls(this); }

void Component::ReportFault(std::string_view what) {
  // One flag covers the whole component: a later fault with a different message is silent too.
  if (_faultReported) return;
  _faultReported = true;
  const TypeInfo* type = TypeRegistry::Instance().TypeOf(*this);
  std::string path = GetGameObject().Name();
  // Parents are prepended on the way up: Hand under Arm under Hero gives Hero/Arm/Hand.
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) path = t->GetGameObject().Name() + "/" + path;
  Log::Error((type ? type->name : std::string("a component")) + " on '" + path + "': " + std::string(what));
}

void Destroy(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->_destroyPending) return;
    go->_destroyPending = true;
    go->GetScene().QueueDestroy(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    // A Transform is never destroyed on its own; the request is ignored.
    if (c->_destroyPending || dynamic_cast<Transform*>(c)) return;
    c->_destroyPending = true;
    c->GetScene().QueueDestroy(c);
  }
}

// Unlike Destroy, this does not look at the pending flag, so an object already queued still goes
// to the scene at once.
void DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->GetScene().DestroyObjectNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (!dynamic_cast<Transform*>(c)) c->GetScene().DestroyComponentNow(*c);
  }
}

}  // namespace sb
