#pragma once
// Platform: one arena of the level with its group of enemies.
//
// Dormant until the gameplay starts; then its PlayerDetector zone waits for
// the hero, wakes every enemy at once when he steps in, and switches itself
// off for good. Independently of that, the platform counts its living
// enemies on every death of one of them and is completed by the death that
// leaves none, whether or not the hero ever entered. A platform without
// enemies never completes.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/event/event.h"

namespace sb {
class NavSurface;
}

namespace game {

class Attacker;
class EnemyController;
class PlayerController;
class PlayerDetector;

class Platform : public sb::Component {
 public:
  // Once, when the platform is completed, with the platform.
  sb::Event<Platform*> OnCompleted;

  // The enemies: every EnemyController active on the platform's object and
  // below it when first asked. The registry may ask before this platform's
  // own creation step, so the first request gathers them. Dead ones stay.
  const std::vector<sb::Ref<EnemyController>>& EnemyControllers();
  // An enemy brought onto the platform after it gathered its own (a crowd
  // spawned in play): counted, woken and, once the platform has had its
  // first frame, listened to for its death like the others.
  void AddEnemy(EnemyController& enemy);

  bool IsCompleted() const { return _isCompleted; }
  void SetIsCompleted(bool completed) { _isCompleted = completed; }
  // The arena's walkable area (found below the platform when created); the
  // elevator switches it off once the hero has left.
  sb::NavSurface* NavigationSurface() const;
  void SetNavigationSurface(sb::NavSurface* surface);

  // The hub's GameplayStarted: the hero can wake the platform from now on.
  void OnGameplayStarted();
  // The detector's report: switches the zone off and wakes every enemy, in
  // order, the dead ones included.
  void OnPlayerDetected(PlayerController* player);
  // Each enemy's Died: completes the platform when no enemy has health left.
  // Deaths before the platform's first frame are counted on that frame.
  void OnEnemyDied(Attacker* attacker);
  void OnAllEnemiesDied();

  void OnCreate() override;
  void OnFirstFrame() override;

  static void Reflect(sb::TypeBuilder<Platform>& t);

 private:
  void GatherEnemies();
  int LivingEnemies() const;

  sb::Ref<PlayerDetector> _playerDetector;
  sb::Ref<sb::NavSurface> _navigationSurface;
  std::vector<sb::Ref<EnemyController>> _enemyControllers;
  bool _gathered = false;
  bool _listening = false;  // the first frame subscribed to the enemies' deaths
  bool _isCompleted = false;
};

}  // namespace game
