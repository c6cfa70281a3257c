/*
 * Raises enemy health and attack damage once per component. OnFirstFrame runs Apply, which stores
 * the loop and scale, then walks the enemies ReferencesHolder has gathered. LoopPresenter later
 * finds the component and turns the stored values into text with LoopText.
 */
#include "game/flow/loop_difficulty.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/level_loader_so.h"
#include "game/flow/references_holder.h"

namespace game {
namespace {

int Scaled(int value, double scale) {
  // Clamped while still a double, since casting an out-of-range double to int is undefined; 10 at
  // 1.25 gives 12.5, stored as 13.
  return static_cast<int>(std::clamp(std::round(value * scale), 0.0, static_cast<double>(INT_MAX / 2)));
}

}  // namespace

std::string LoopDifficulty::LoopText(int loop, double scale) {
  if (loop <= 1) return "";
  char factor[32];
  std::snprintf(factor, sizeof factor, "%.2f", scale);
  // Two decimals always leave a point, so stripping zeros stops there: "1.50" becomes "1.5",
  // "2.00" becomes "2.".
  std::string f = factor;
  while (f.back() == '0') f.pop_back();
  if (f.back() == '.') f.pop_back();
  return "LOOP " + std::to_string(loop) + " - ENEMIES x" + f;
}

LoopDifficulty* LoopDifficulty::Find(sb::Scene& scene) { return scene.FindObjectOfType<LoopDifficulty>(); }

void LoopDifficulty::OnFirstFrame() { Apply(); }

void LoopDifficulty::Apply() {
  if (_applied || !_loaderSO) return;
  // Set before any scaling, so a second call cannot multiply values already multiplied.
  _applied = true;
  // Kept as a copy because finishing the level advances the mission: with 10 levels, going from
  // mission 20 to 21 turns Loop() from 2 to 3.
  _appliedLoop = _loaderSO->Loop();
  _appliedScale = _loaderSO->LoopScale();
  if (_appliedLoop <= 1 || _appliedScale == 1.0) return;
  ReferencesHolder* refs = ReferencesHolder::Instance();
  if (!refs) return;
  const sb::TypeRegistry& registry = sb::TypeRegistry::Instance();
  for (const sb::Ref<EnemyController>& ref : refs->Enemies()) {
    EnemyController* enemy = ref.Get();
    if (!enemy) continue;
    if (DamageReciever* health = enemy->DamageReciever()) {
      health->SetMaxHealth(Scaled(health->MaxHealth(), _appliedScale));
      health->SetHealth(Scaled(health->Health(), _appliedScale));
    }
    for (Attacker* attacker : enemy->GetComponentsInChildren<Attacker>(true)) {
      const sb::TypeInfo* type = registry.TypeOf(*attacker);
      const sb::FieldInfo* damage = type ? type->FindField("_damage") : nullptr;
      if (!damage || !damage->getNumber) continue;
      void* instance = static_cast<sb::Object*>(attacker);
      damage->setNumber(instance, Scaled(static_cast<int>(damage->getNumber(instance)), _appliedScale));
    }
  }
}

void LoopDifficulty::Reflect(sb::TypeBuilder<LoopDifficulty>& t) {
  t.Field("_loaderSO", &LoopDifficulty::_loaderSO).Required();
}

}  // namespace game
