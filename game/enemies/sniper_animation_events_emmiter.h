#pragma once
// SniperAnimationEventsEmmiter: sits on the sniper's model and turns the
// three events of its firing animation into events with listeners, in the
// order of one shot: aim (sight on), prepare (stop turning), shoot.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace game {

class SniperAnimationEventsEmmiter : public sb::Component {
 public:
  sb::Event<> Aimed;
  sb::Event<> PreparedToShoot;
  sb::Event<> Shot;

  void Aim() { Aimed.Invoke(); }
  void PrepareToShoot() { PreparedToShoot.Invoke(); }
  void Shoot() { Shot.Invoke(); }

  static void Reflect(sb::TypeBuilder<SniperAnimationEventsEmmiter>& t) {
    t.Field("Aimed", &SniperAnimationEventsEmmiter::Aimed)
        .Field("PreparedToShoot", &SniperAnimationEventsEmmiter::PreparedToShoot)
        .Field("Shot", &SniperAnimationEventsEmmiter::Shot)
        .Method("Aim", &SniperAnimationEventsEmmiter::Aim)
        .Method("PrepareToShoot", &SniperAnimationEventsEmmiter::PrepareToShoot)
        .Method("Shoot", &SniperAnimationEventsEmmiter::Shoot);
  }
};

}  // namespace game
