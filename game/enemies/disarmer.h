#pragma once
// Disarmer: turns a gun enemy into a melee enemy at run time, once (a
// tentacle kick calls Disarm). The gun is thrown away, a PunchEnemyAttacker
// takes the gun attacker's place with the same CharacterAttacker damage, the
// animator gets the melee controller and the enemy closes in nearer (an
// arrival threshold of 3 plus the mover's uncertainty).
//
// The animation hashes were read from the gun controller when the enemy was
// created: _punchAnimatorController must declare bools of the same four names.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class AnimatorController;
}

namespace game {

class EnemyController;

class Disarmer : public sb::Component {
 public:
  // The agent's stopping distance of a disarmed enemy, units.
  static constexpr float kMeleeStoppingDistance = 3;

  void Disarm();

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<Disarmer>& t);

 private:
  sb::Ref<sb::AnimatorController> _punchAnimatorController;
  sb::Ref<EnemyController> _enemyController;
};

}  // namespace game
