#pragma once
// HealthPresenterWorldSpace: shows a character's health on its bar while
// enabled: every hit prints the health left, and the fatal one prints it
// again and then hides the bar. The bar lives in the world (a world canvas
// turned to the camera by a Billboard); HealthPresenter is the screen-space
// kind that also places its bar over the character every frame. Each hit
// also floats its damage up from _floatTextPresenter, when there is one,
// coloured by how high the hit rolled.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/combat/damage_reciever.h"
#include "game/ui/health_view.h"

namespace game {

class Attacker;
class DamageInfo;
class UIFloatTextPresenter;

class HealthPresenterWorldSpace : public sb::Component {
 public:
  void PrintHealth();
  // The health, then the floating number of the hit.
  void OnDamaged(const DamageInfo& damageInfo);
  void PrintDamage(const DamageInfo& damageInfo);
  // The health once more, then hides the bar.
  void OnDied(Attacker* attacker);

  void SetDamageReciever(DamageReciever* r) { _damageReciever.Reset(r); }
  void SetHealthView(HealthView* v) { _healthView.Reset(v); }
  void SetFloatTextPresenter(UIFloatTextPresenter* p);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<HealthPresenterWorldSpace>& t);

 protected:
  sb::Ref<DamageReciever> _damageReciever;
  sb::Ref<HealthView> _healthView;
  sb::Ref<UIFloatTextPresenter> _floatTextPresenter;
};

}  // namespace game
