#pragma once
// BurnMover: the panic run of a burning enemy. While it lives, the enemy's
// own mover is off (so it neither chases nor attacks), its attack is
// stopped, the burning flag is on and the mover's navigation agent is sent
// every _changeDirectionDelay seconds to a random point up to 10 units away
// (nearer when the draw points mostly up or down; pulled in when it lies off
// the navigation mesh), with no stopping distance. Destroying it gives everything back: the stopping distance it
// had, the flag off and the enemy's mover on again, which resumes the chase.
//
// Added and destroyed by the Burn, on the enemy's own object.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class NavAgent;
}

namespace game {

class EnemyController;
class EnemyMover;

class BurnMover : public sb::Component {
 public:
  // Radius of the panic run's random points, units.
  static constexpr float kPanicRadius = 10;
  // Draws pulled in by half towards the enemy before a heading is given up.
  static constexpr int kPanicTries = 4;

  void Init(EnemyController* enemyController);

  float StartStoppingDistance() const { return _startStoppingDistance; }

  void OnDestroy() override;

  static void Reflect(sb::TypeBuilder<BurnMover>& t);

 private:
  sb::Routine Panic();

  float _changeDirectionDelay = 0.5f;
  float _startStoppingDistance = 0;
  sb::Ref<EnemyController> _enemyController;
  sb::Ref<EnemyMover> _enemyMover;
  sb::Ref<sb::NavAgent> _agent;
  bool _started = false;
};

}  // namespace game
