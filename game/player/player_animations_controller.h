#pragma once
// PlayerAnimationsController: the hero's only door to his animator: a speed
// value, three attack flags, three attack layers, two directly played states
// and the death trigger.
//
// The animator controller must list, first and in this order: the float
// speed, one parameter the game does not use, the bool punch flag, the bool
// laser flag and the bool fireball-cast flag; and further a trigger "Death",
// the states "Idle" and "Fly", and the layers 0 base, 1 melee attack,
// 2 laser attack, 3 fireball attack.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Animator;
}

namespace game {

class PlayerAnimationsController : public sb::Component {
 public:
  static constexpr int kMeleeAttackLayer = 1;
  static constexpr int kLaserAttackLayer = 2;
  static constexpr int kFireballAttackLayer = 3;

  PlayerAnimationsController();

  sb::Animator* Animator() const { return _animator.Get(); }

  // The float speed parameter (the hero feeds the steering length, 0..1).
  void SetSpeed(float speed);
  void LaserAttack();
  void DisableLaserAttack();
  void Punch();
  void StopPunch();
  void FireballCast();
  void StopFireballCast();
  // Plays the states named by _idleKey and _flyKey at once.
  void Idle();
  void Fly();
  void EnableAttackLayer();
  void DisableAttackLayer();
  void EnableLaserAttackLayer();
  void DisableLaserAttackLayer();
  void EnableFireballAttackLayer();
  void DisableFireballAttackLayer();
  // All three attack layers to 0 (fireball, melee, laser), then the death trigger.
  void Death();

  // Takes the parameter hashes by position from the animator's list.
  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<PlayerAnimationsController>& t);

 private:
  void SetLayer(int layer, float weight);
  void SetFlag(int32_t hash, bool value);

  sb::Ref<sb::Animator> _animator;
  std::string _idleKey = "Idle";
  std::string _flyKey = "Fly";
  int32_t _speedHash = 0;
  int32_t _punchKey = 0;
  int32_t _laserHash = 0;
  int32_t _fireballCastKey = 0;
  int32_t _deathHash = 0;
  bool _hasParameters = false;
};

}  // namespace game
