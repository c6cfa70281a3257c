#include "game/world/platform.h"

#include "engine/nav/nav_surface.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/world/player_detector.h"

namespace game {

const std::vector<sb::Ref<EnemyController>>& Platform::EnemyControllers() {
  if (!_gathered) GatherEnemies();
  return _enemyControllers;
}

sb::NavSurface* Platform::NavigationSurface() const { return _navigationSurface.Get(); }
void Platform::SetNavigationSurface(sb::NavSurface* surface) { _navigationSurface.Reset(surface); }

void Platform::GatherEnemies() {
  _gathered = true;
  _enemyControllers.clear();
  for (EnemyController* enemy : GetComponentsInChildren<EnemyController>(false)) _enemyControllers.emplace_back(enemy);
}

void Platform::AddEnemy(EnemyController& enemy) {
  if (!_gathered) GatherEnemies();
  for (const auto& e : _enemyControllers)
    if (e.Get() == &enemy) return;
  _enemyControllers.emplace_back(&enemy);
  if (_listening && enemy.DamageReciever()) enemy.DamageReciever()->Died.Add(this, &Platform::OnEnemyDied);
}

void Platform::OnCreate() {
  if (!_gathered) GatherEnemies();
  _navigationSurface.Reset(GetComponentInChildren<sb::NavSurface>(true));
  _playerDetector->GetGameObject().SetActive(false);
  _playerDetector->Detected.Add(this, &Platform::OnPlayerDetected);
}

void Platform::OnFirstFrame() {
  // On the first frame, not at creation: every enemy controller has
  // subscribed its own Died handler by then, so an enemy throws its weapon
  // before its platform counts it.
  for (auto& enemy : _enemyControllers)
    if (enemy && enemy->DamageReciever()) enemy->DamageReciever()->Died.Add(this, &Platform::OnEnemyDied);
  _listening = true;
  // A death before this frame (a hit during the first frames of the level)
  // raised Died before anyone here listened; if it was the last one, no
  // later death will ever come to count it.
  if (!_enemyControllers.empty() && LivingEnemies() == 0 && !_isCompleted) OnAllEnemiesDied();
  if (GameEventsHolder* hub = GameEventsHolder::Instance())
    hub->GameplayStarted.Add(this, &Platform::OnGameplayStarted);
  else
    ReportFault("the scene has no GameEventsHolder");
}

void Platform::OnGameplayStarted() {
  _playerDetector->GetGameObject().SetActive(true);
}

void Platform::OnPlayerDetected(PlayerController* player) {
  _playerDetector->GetGameObject().SetActive(false);
  for (size_t i = 0; i < _enemyControllers.size(); ++i)
    if (EnemyController* enemy = _enemyControllers[i].Get()) enemy->OnPlayerDetected(player);
}

int Platform::LivingEnemies() const {
  int alive = 0;
  for (auto& enemy : _enemyControllers)
    if (enemy && enemy->DamageReciever() && enemy->DamageReciever()->Health() > 0) ++alive;
  return alive;
}

void Platform::OnEnemyDied(Attacker* /*attacker*/) {
  // Already completed by the first-frame count: OnCompleted is raised once.
  if (_isCompleted) return;
  if (LivingEnemies() == 0) OnAllEnemiesDied();
}

void Platform::OnAllEnemiesDied() {
  _isCompleted = true;
  OnCompleted.Invoke(this);
}

void Platform::Reflect(sb::TypeBuilder<Platform>& t) {
  t.Field("_playerDetector", &Platform::_playerDetector).Required()
      .Field("OnCompleted", &Platform::OnCompleted)
      .Method("OnGameplayStarted", &Platform::OnGameplayStarted)
      .Method("OnAllEnemiesDied", &Platform::OnAllEnemiesDied);
}

}  // namespace game
