#pragma once
// Celebration: a moment of joy: its bursts of particles go off and its
// punch target (the unlocked card's icon, the finish arch) jumps in scale
// and springs back. Play is bound in content to what is being celebrated
// (an ability's unlock); with _onPlayerFinished it also plays when the
// hub's PlayerFinished fires, in the pause before the result screen.
//
// With reduce motion nothing jumps: each burst lets out _softCount
// particles where they stand instead of its full spray, and the punch is
// left out.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace sb {
class ParticleSystem;
class Transform;
}

namespace game {

class Celebration : public sb::Component {
 public:
  void Play();
  // Plays done since the component was made (tests).
  int Plays() const { return _plays; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(sb::TypeBuilder<Celebration>& t);

 private:
  std::vector<sb::Ref<sb::ParticleSystem>> _bursts;
  sb::Ref<sb::Transform> _punch;
  float _punchScale = 0.3f;   // share of the target's scale
  float _punchSeconds = 0.6f;
  int _softCount = 6;
  bool _onPlayerFinished = false;
  int _plays = 0;
  bool _listening = false;
  sb::Tween _punchTween;
  sb::Vec3 _restScale{1};
  bool _restTaken = false;
};

}  // namespace game
