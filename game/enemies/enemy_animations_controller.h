#pragma once
// EnemyAnimationsController: the enemy's only door to its animator.
//
// The animator asset must list, first and in this order, four boolean
// parameters: the run flag, the attack flag (punching, or firing for gun
// enemies), the burning flag and the stun flag. Their names are the asset's
// business: the hashes are read by position once, when the component is
// created, and never again (a replaced controller must use the same names).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Animator;
class AnimatorController;
class Transform;
}  // namespace sb

namespace game {

class EnemyAnimationsController : public sb::Component {
 public:
  // The transform of the animator's object (the model).
  sb::Transform* AnimatorTransform() const;
  sb::Animator* GetAnimator() const;

  // run on, attack off.
  void Run();
  // run off, attack off.
  void Idle();
  // attack on.
  void Punch();
  // Jumps without a blend to the state named _panicKey, on the first layer that has it.
  void Panic();
  // Stops playback and disables the animator.
  void Stop();
  void Burn();
  void StopBurn();
  void Stun();
  void StopStun();
  void ReplaceAnimatorController(sb::AnimatorController* controller);

  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<EnemyAnimationsController>& t);

 private:
  void SetFlag(int32_t hash, bool value);

  sb::Ref<sb::Animator> _animator;
  std::string _panicKey = "Panic";
  int32_t _runParamHash = 0;
  int32_t _punchParamHash = 0;
  int32_t _fireParamHash = 0;
  int32_t _stunParamHash = 0;
  bool _hashesRead = false;
};

}  // namespace game
