#pragma once
// MechanicalDisarmer: the mechanical tentacle's knack. Every target its
// tentacle kicks and leaves standing loses its gun, if it carries a
// Disarmer (a gunner turns into a brawler); anything else is unaffected.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class AbbilityTarget;
class Tentacle;

class MechanicalDisarmer : public sb::Component {
 public:
  void Disarm(AbbilityTarget* target);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<MechanicalDisarmer>& t);

 private:
  sb::Ref<Tentacle> _tentacle;
};

}  // namespace game
