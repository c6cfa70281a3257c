#pragma once
// FireballsAnimation: the fireballs that float about the menu hero with the
// fireball look. Each point hides its fireball, puts it back at the centre,
// shows it, and after a delay flies it out to its spot.

#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace sb {
class Transform;
}

namespace game {

class FireballsAnimation : public sb::Component {
 public:
  struct FireballAnimationPoint {
    sb::Vec3 _targetPosition{0};  // local position the fireball flies to
    float _upBounce = 0;
    float _speed = 1;  // the flight's duration, seconds
    sb::Ref<sb::Transform> _fireball;
    float _moveToTargetDelay = 0;  // seconds
    float _startBounceDelay = 0;   // seconds

    void Play();
    // Kills the fireball's tweens where they are.
    void Stop();

    static void Reflect(sb::TypeBuilder<FireballAnimationPoint>& t);
  };

  void PlayFireballsAnimation();
  void StopFireballsAnimation();

  const std::vector<FireballAnimationPoint>& AnimationPoints() const { return _animationPoints; }

  static void Reflect(sb::TypeBuilder<FireballsAnimation>& t);

 private:
  sb::Ref<sb::Transform> _fireballsParent;
  std::vector<FireballAnimationPoint> _animationPoints;
};

}  // namespace game
