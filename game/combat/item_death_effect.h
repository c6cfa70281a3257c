#pragma once
// ItemDeathEffect: how a throwable item dies. Killed by the tentacles it
// bursts into its pre-cut pieces; killed by the lasers it dissolves; other
// kills show nothing. Either effect is a child of the item that is detached
// first (keeping its world pose), after which the item's own object is
// switched off.

#include "game/combat/death_effect.h"

namespace game {

class DevidedModelController;
class DisintegrationEffect;

class ItemDeathEffect : public DeathEffect {
 public:
  void Play(Abbility* abbility) override;

  static void Reflect(sb::TypeBuilder<ItemDeathEffect>& t);

 private:
  sb::Ref<DevidedModelController> _devidedModelController;
  float _explosionForce = 10;
  float _explosionRadius = 10;
  sb::Ref<DisintegrationEffect> _disintegrationEffect;
};

}  // namespace game
