#pragma once
// DamageFeedback: what a character shows when it is hit, on its own object
// beside its DamageReciever, driven by the receiver's Damaged and Died:
//   - a white flash over all its renderers, fading over the level's
//     HitFeel flash length (unscaled time: it fades through a hit-stop);
//   - on its death, the level's kill shake and hit-stop (_kill);
//   - a hit of at least _bigHitShare of its full health shakes the camera;
//   - the hero's own: the red vignette and a haptic pulse (_hurtScreen).
// Without a HitFeel in the scene the flash still plays at full strength
// (the menu, a bare test scene); the rest needs the service.
//
// The renderers are gathered once, when the component is created (inactive
// ones too: the hero changes his mesh with his ability), so a hit costs no
// search and no allocation.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Renderer;
}

namespace game {

class DamageInfo;
class DamageReciever;
class Attacker;
class HitFeel;

class DamageFeedback : public sb::Component {
 public:
  // The flash now on the renderers, 0..1.
  float FlashAmount() const { return _flashAmount; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<DamageFeedback>& t);

 private:
  void OnDamaged(const DamageInfo& info);
  void OnDied(Attacker* attacker);
  void SetFlash(float amount);
  HitFeel* Feel();

  float _flash = 1;           // peak of the flash, 0 for none
  bool _kill = true;          // the death shakes and stops the fight
  float _bigHitShare = 0;     // share of full health that shakes the camera; 0: never
  bool _hurtScreen = false;   // the hero: vignette and haptic pulse

  sb::Ref<DamageReciever> _reciever;
  std::vector<sb::Ref<sb::Renderer>> _renderers;
  float _flashLeft = 0, _flashSeconds = 0, _flashPeak = 0, _flashAmount = 0;
};

}  // namespace game
