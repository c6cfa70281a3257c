#pragma once
// PlayerMenuAnimationsController: the menu hero's animation layers, one per
// ability look, faded in and out over 0.5 s, and his "Hello" greeting.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Animator;
}

namespace game {

class PlayerMenuAnimationsController : public sb::Component {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kHelloTransition = 0.01f;

  // Fades the current ability layer out and newLayer in.
  void ChangeLayer(int newLayer);
  // Fades the current ability layer out and the base layer in.
  void DefaultState();
  void SetLayerWeightSmooth(int layer, float endValue, float duration);
  // Cross-fades the current ability layer to "Hello".
  void PlayHello();
  void EnableTentacles() { ChangeLayer(_tentaclesLayer); }
  void EnableLasers() { ChangeLayer(_lasersLayer); }
  void EnableVarnok() { ChangeLayer(_varnokLayer); }
  void EnableFireball() { ChangeLayer(_fireballLayer); }
  void EnableWings() { ChangeLayer(_wingsLayer); }
  void EnableMekran() { ChangeLayer(_mekranLayer); }
  // Every ability layer to weight 0 at once.
  void ResetAnimatorState();

  int CurrentLayerIndex() const { return _currentLayerIndex; }
  int TentaclesLayer() const { return _tentaclesLayer; }
  int LasersLayer() const { return _lasersLayer; }
  int VarnokLayer() const { return _varnokLayer; }
  int FireballLayer() const { return _fireballLayer; }
  int WingsLayer() const { return _wingsLayer; }
  int MekranLayer() const { return _mekranLayer; }
  sb::Animator* GetAnimator() const { return _animator.Get(); }

  static void Reflect(sb::TypeBuilder<PlayerMenuAnimationsController>& t);

 private:
  sb::Ref<sb::Animator> _animator;
  int _tentaclesLayer = 1;
  int _lasersLayer = 2;
  int _varnokLayer = 3;
  int _fireballLayer = 4;
  int _wingsLayer = 5;
  int _mekranLayer = 6;
  int _currentLayerIndex = -1;
};

}  // namespace game
