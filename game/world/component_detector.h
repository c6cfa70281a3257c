#pragma once
// ComponentDetector<T>: reports every component of type T whose collider
// touches this object's collider. Each of the four contact notifications has
// its own switch; while IsActive is false nothing is reported.
//
// Only a T on the touching collider's own object counts: a T on a parent or
// a child of that object is not reported, so a limb or a weapon of a hero
// never reads as the hero himself. A zone reports the same T again each time
// it re-enters; one-shot detection is the listener's business.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"

namespace game {

template <class T>
class ComponentDetector : public sb::Component {
 public:
  // Once per reported contact, with the T found on the other collider's object.
  sb::Event<T*> Detected;

  bool IsActive() const { return _isActive; }
  void SetIsActive(bool active) { _isActive = active; }

  void OnTriggerEnter(sb::Collider& other) override {
    if (_onTriggerEnter) Report(&other);
  }
  void OnTriggerExit(sb::Collider& other) override {
    if (_onTriggerExit) Report(&other);
  }
  bool WantsCollisions() const override { return true; }
  void OnCollisionEnter(sb::Collision& collision) override {
    if (_onCollisionEnter) Report(collision.collider);
  }
  void OnCollisionExit(sb::Collision& collision) override {
    if (_onCollisionExit) Report(collision.collider);
  }

 protected:
  template <class D>
  static void ReflectDetector(sb::TypeBuilder<D>& t) {
    t.Field("_onTriggerEnter", &ComponentDetector::_onTriggerEnter)
        .Field("_onTriggerExit", &ComponentDetector::_onTriggerExit)
        .Field("_onCollisionEnter", &ComponentDetector::_onCollisionEnter)
        .Field("_onCollisionExit", &ComponentDetector::_onCollisionExit)
        .Field("Detected", &ComponentDetector::Detected);
  }

 private:
  void Report(sb::Collider* other) {
    if (!_isActive || !other) return;
    if (T* found = other->GetGameObject().template GetComponent<T>()) Detected.Invoke(found);
  }

  bool _onTriggerEnter = true;
  bool _onTriggerExit = false;
  bool _onCollisionEnter = false;
  bool _onCollisionExit = false;
  bool _isActive = true;
};

}  // namespace game
