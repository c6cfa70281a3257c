/*
 * Spreads one world-space turn along a chain of bones, with a growing share toward the tip. Apply
 * restores bones nobody re-posed, records the animated rotations, works out the turn from the root
 * target, applies the shares and finally blends the tip toward its own target if it has one.
 */
#include "engine/anim/twist_chain_constraint.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/data/registry.h"

namespace sb {

void TwistChainConstraint::SetChain(Transform* root, Transform* tip) {
  _root.Reset(root);
  _tip.Reset(tip);
}

const std::vector<Transform*>& TwistChainConstraint::Chain() {
  Transform* root = _root.Get();
  Transform* tip = _tip.Get();
  if (root == _chainRoot && tip == _chainTip) return _chain;
  _chainRoot = root;
  _chainTip = tip;
  _chain.clear();
  if (root && tip) {
    for (Transform* t = tip; t; t = t->Parent()) {
      _chain.push_back(t);
      if (t == root) break;
    }
    // The tip is not below the root, so there is no chain. Root and tip may be the same bone,
    // which gives a chain of one.
    if (_chain.back() != root) _chain.clear();
    std::reverse(_chain.begin(), _chain.end());
  }
  _animated.resize(_chain.size());
  return _chain;
}

void TwistChainConstraint::Apply(float weight) {
  const std::vector<Transform*>& chain = Chain();
  Transform* target = _rootTarget.Get();
  if (chain.empty() || !target) return;
  BeginBones(chain);
  const size_t n = chain.size();
  // All rotations are read before any is set: turning a bone also turns those below it, and
  // reading later would count the upper shares again.
  for (size_t i = 0; i < n; ++i) _animated[i] = chain[i]->Rotation();
  const Transform* frame = chain[0]->Parent();
  const Quat frameRotation = frame ? frame->Rotation() : Quat(1, 0, 0, 0);
  // The rotation that takes the frame above the chain onto the target, so turn * frameRotation
  // equals the target's rotation.
  const Quat turn = glm::normalize(target->Rotation() * glm::inverse(frameRotation));
  const Quat none(1, 0, 0, 0);
  for (size_t i = 0; i < n; ++i) {
    // With four bones at weight 1 the shares are 0.25, 0.5, 0.75 and 1, so the last bone gets the
    // full turn.
    const float share = weight * static_cast<float>(i + 1) / static_cast<float>(n);
    chain[i]->SetRotation(glm::normalize(glm::slerp(none, turn, share) * _animated[i]));
  }
  // Comes after the loop because it blends from the rotation the tip was given there; at weight 1
  // it replaces it.
  if (Transform* tipTarget = _tipTarget.Get())
    chain[n - 1]->SetRotation(glm::slerp(chain[n - 1]->Rotation(), tipTarget->Rotation(), weight));
  EndBones(chain);
}

void TwistChainConstraint::Reflect(TypeBuilder<TwistChainConstraint>& t) {
  t.Field("_weight", &TwistChainConstraint::_weight)
      .Field("_root", &TwistChainConstraint::_root)
      .Field("_tip", &TwistChainConstraint::_tip)
      .Field("_rootTarget", &TwistChainConstraint::_rootTarget)
      .Field("_tipTarget", &TwistChainConstraint::_tipTarget)
      .Method("SetWeight", &TwistChainConstraint::SetWeight);
}

}  // namespace sb
