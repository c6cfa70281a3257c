/*
 * Collects the level's bosses once, then on each update picks the one to show, switches the panel
 * to match and sets the fill.
 */
#include "game/ui/boss_health_bar.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/boss_slam.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/references_holder.h"

namespace game {

EnemyController* BossHealthBar::Shown() const {
  for (const sb::Ref<EnemyController>& ref : _bosses) {
    EnemyController* boss = ref.Get();
    if (!boss || !boss->HasTarget()) continue;
    const DamageReciever* health = boss->DamageReciever();
    // Bosses are tried in the order of the enemies' list, so with two fighting, the earlier keeps
    // the bar until it dies.
    if (health && health->Health() > 0) return boss;
  }
  return nullptr;
}

void BossHealthBar::OnUpdate() {
  if (!_looked) {
    // The level's enemies are all registered by the first frame.
    if (ReferencesHolder* refs = ReferencesHolder::Instance()) {
      // Set only once the holder exists; until then each update tries again.
      _looked = true;
      for (const sb::Ref<EnemyController>& enemy : refs->Enemies())
        if (enemy && enemy->GetComponentInChildren<BossSlam>(true)) _bosses.push_back(enemy);
    }
  }
  EnemyController* boss = Shown();
  // Switches the panel only when its state differs.
  if (_panel && _panel->ActiveSelf() != (boss != nullptr)) _panel->SetActive(boss != nullptr);
  if (!boss || !_fill) return;
  // Not null here, since Shown() returns only bosses that have one.
  const DamageReciever* health = boss->DamageReciever();
  // At least 1, so the division below is never by zero; 30 of 120 health fills 0.25.
  const int max = std::max(health->MaxHealth(), 1);
  _fill->SetFillAmount(std::clamp(static_cast<float>(health->Health()) / static_cast<float>(max), 0.0f, 1.0f));
}

void BossHealthBar::Reflect(sb::TypeBuilder<BossHealthBar>& t) {
  t.Field("_panel", &BossHealthBar::_panel).Field("_fill", &BossHealthBar::_fill);
}

}  // namespace game
