#pragma once
// TwistChainConstraint: turns a chain of bones (root to tip, e.g. the spine
// up to the chest) the way its root target faces, the turn spread evenly
// over the bones: with n bones each turns by 1/n of it, so the tip ends
// turned by all of it and the body twists rather than snapping at one joint.
//
// The turn is the root target's world rotation measured from the frame the
// chain hangs in (the world rotation of the root bone's parent): a target
// that faces the way the hips face asks for no turn. An optional tip target
// then turns the tip bone toward its own world rotation as well. Weight 0
// leaves the animated pose; weight 1 applies the whole turn.

#include <vector>

#include "engine/anim/rig_constraint.h"

namespace sb {

template <class T>
class TypeBuilder;

class TwistChainConstraint : public RigConstraint {
 public:
  Transform* Root() const { return _root.Get(); }
  Transform* Tip() const { return _tip.Get(); }
  Transform* RootTarget() const { return _rootTarget.Get(); }
  Transform* TipTarget() const { return _tipTarget.Get(); }
  void SetChain(Transform* root, Transform* tip);
  void SetRootTarget(Transform* target) { _rootTarget.Reset(target); }
  void SetTipTarget(Transform* target) { _tipTarget.Reset(target); }

  static void Reflect(TypeBuilder<TwistChainConstraint>& t);

 protected:
  void Apply(float weight) override;

 private:
  // Root first; empty when the tip does not hang below the root.
  const std::vector<Transform*>& Chain();

  Ref<Transform> _root, _tip, _rootTarget, _tipTarget;
  std::vector<Transform*> _chain;
  std::vector<Quat> _animated;
  const Transform* _chainRoot = nullptr;
  const Transform* _chainTip = nullptr;
};

}  // namespace sb
