#pragma once
// FallObjectsDisabler: the kill zone under a level. Whatever enters its
// trigger is switched off whole, from the topmost ancestor of the collider's
// object down; nothing else about it changes (a living enemy stays alive).

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class FallObjectsDisabler : public sb::Component {
 public:
  void OnTriggerEnter(sb::Collider& other) override;

  static void Reflect(sb::TypeBuilder<FallObjectsDisabler>&) {}
};

}  // namespace game
