#pragma once
// RigConstraint: the base of the constraints a Rig weighs. A constraint
// adjusts bones after the animators have posed them (Phase::Animate, in the
// AnimationSystem), by its own weight times the weight of the Rig above it
// (no Rig above: its own weight alone).
//
// Bones a clip does not animate would otherwise drift, each frame adding
// its correction onto the last one. So a constraint remembers the local
// rotations it wrote; a bone still holding that value at the next frame was
// not re-posed by anyone and starts from the pose it had before the
// constraint instead.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sb {

class Rig;
class Transform;

class RigConstraint : public Component {
 public:
  // 0..1.
  float Weight() const { return _weight; }
  void SetWeight(float weight) { _weight = Clamp01(weight); }
  // Own weight x the enclosing Rig's weight.
  float EffectiveWeight() const;

  // Called by the AnimationSystem once per frame.
  void ApplyWeighted();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Adjusts the bones by weight (0..1, above 0).
  virtual void Apply(float weight) = 0;

  // Restores the source pose of bones nobody re-posed since the last Apply
  // (see above), for the listed transforms in order.
  void BeginBones(const std::vector<Transform*>& bones);
  // Records what Apply wrote.
  void EndBones(const std::vector<Transform*>& bones);

  float _weight = 1;

 private:
  struct Written {
    Transform* bone = nullptr;
    Quat source{1, 0, 0, 0};
    Quat written{1, 0, 0, 0};
    bool valid = false;
  };
  std::vector<Written> _written;
  Ref<Rig> _rig;
  bool _appliedLastFrame = false;
};

}  // namespace sb
