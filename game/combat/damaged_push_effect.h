#pragma once
// DamagedPushEffect: the short shove a target gets from a hit it survived.
// The target slides _pushPower units away from this effect's position,
// horizontally (a target above or below slides less: the direction is a
// unit vector with its height dropped), over _duration seconds. The slide
// moves the target's transform; pushes of one target overlap freely.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace game {

class AbbilityTarget;

class DamagedPushEffect : public sb::Component {
 public:
  // The end point of a push from `from` of a target at `target` whose body
  // stands at `body`: body + horizontal part of the unit direction x power.
  static sb::Vec3 PushEnd(sb::Vec3 from, sb::Vec3 target, sb::Vec3 body, float power);

  void Push(AbbilityTarget* target);
  void SetPushPower(float power) { _pushPower = power; }

  static void Reflect(sb::TypeBuilder<DamagedPushEffect>& t);

 private:
  float _pushPower = 1;
  float _duration = 0.1f;
  sb::Ease _ease = sb::Ease::OutCirc;
};

}  // namespace game
