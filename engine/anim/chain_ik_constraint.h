#pragma once
// ChainIKConstraint: bends a chain of bones (root to tip) so that its tip
// reaches a target, by FABRIK on the bone positions, then turns each bone
// toward its solved child. The bones keep their lengths; a target out of
// reach straightens the chain toward it. Weight blends every bone's turn
// from the animated pose (0) to the solved one (1). Optionally the tip also
// takes the target's rotation (_tipRotationWeight).

#include <vector>

#include "engine/anim/rig_constraint.h"

namespace sb {

template <class T>
class TypeBuilder;

class ChainIKConstraint : public RigConstraint {
 public:
  Transform* Root() const { return _root.Get(); }
  Transform* Tip() const { return _tip.Get(); }
  Transform* Target() const { return _target.Get(); }
  void SetChain(Transform* root, Transform* tip);
  void SetTarget(Transform* target) { _target.Reset(target); }
  // Solver passes per frame (default 10) and the distance, in metres, at
  // which the tip counts as arrived (default 0.001).
  void SetIterations(int iterations) { _iterations = iterations < 1 ? 1 : iterations; }
  void SetTolerance(float metres) { _tolerance = metres; }
  void SetTipRotationWeight(float weight) { _tipRotationWeight = Clamp01(weight); }

  static void Reflect(TypeBuilder<ChainIKConstraint>& t);

 protected:
  void Apply(float weight) override;

 private:
  const std::vector<Transform*>& Chain();
  void Solve(Vec3 target);

  Ref<Transform> _root, _tip, _target;
  int _iterations = 10;
  float _tolerance = 0.001f;
  float _tipRotationWeight = 0;
  std::vector<Transform*> _chain;
  std::vector<Vec3> _positions, _solved;
  std::vector<float> _lengths;
  const Transform* _chainRoot = nullptr;
  const Transform* _chainTip = nullptr;
};

}  // namespace sb
