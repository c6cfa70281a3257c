/*
 * Bends a bone chain toward a target by solving joint positions first and turning the bones to
 * match afterwards. Apply fetches the chain, lets the base class undo its own last result, copies
 * world positions into _positions, has Solve fill _solved, and turns the bones from root to tip.
 * Chain also sizes the working arrays, so it has to run before Solve indexes them.
 */
#include "engine/anim/chain_ik_constraint.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/data/registry.h"

namespace sb {

void ChainIKConstraint::SetChain(Transform* root, Transform* tip) {
  _root.Reset(root);
  _tip.Reset(tip);
}

const std::vector<Transform*>& ChainIKConstraint::Chain() {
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
    // A walk that ends without meeting the root means the tip is not below it, and a single bone
    // has no segment to turn. Both give an empty chain, on which Apply does nothing.
    if (_chain.back() != root || _chain.size() < 2) _chain.clear();
    std::reverse(_chain.begin(), _chain.end());
  }
  _positions.resize(_chain.size());
  _solved.resize(_chain.size());
  _lengths.resize(_chain.size());
  return _chain;
}

// FABRIK: alternately pin the tip on the target and the root on its place,
// walking the chain and restoring each bone's length.
void ChainIKConstraint::Solve(Vec3 target) {
  const size_t n = _chain.size();
  float total = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    _lengths[i] = glm::length(_positions[i + 1] - _positions[i]);
    total += _lengths[i];
  }
  const Vec3 root = _positions[0];
  _solved = _positions;
  // Out of reach, or just at full stretch: lay the joints on one line. With lengths 0.5 and 0.25
  // and a target 2 away, they land 0.5 and 0.75 from the root.
  if (glm::length(target - root) >= total) {
    const Vec3 dir = SafeNormalize(target - root);
    for (size_t i = 0; i + 1 < n; ++i) _solved[i + 1] = _solved[i] + dir * _lengths[i];
    return;
  }
  for (int it = 0; it < _iterations; ++it) {
    _solved[n - 1] = target;
    // The test decrements before the body runs, so three joints visit 1 and then 0, and the
    // unsigned index never wraps inside the loop.
    for (size_t i = n - 1; i-- > 0;) {
      Vec3 d = SafeNormalize(_solved[i] - _solved[i + 1]);
      _solved[i] = _solved[i + 1] + d * _lengths[i];
    }
    // The backward pass has moved the root. Pinning it again and walking forward restores the
    // lengths but may pull the tip off the target, and that gap is what the tolerance measures.
    _solved[0] = root;
    for (size_t i = 0; i + 1 < n; ++i) {
      Vec3 d = SafeNormalize(_solved[i + 1] - _solved[i]);
      _solved[i + 1] = _solved[i] + d * _lengths[i];
    }
    if (glm::length(_solved[n - 1] - target) <= _tolerance) break;
  }
}

void ChainIKConstraint::Apply(float weight) {
  const std::vector<Transform*>& chain = Chain();
  Transform* target = _target.Get();
  if (chain.empty() || !target) return;
  BeginBones(chain);
  const size_t n = chain.size();
  for (size_t i = 0; i < n; ++i) _positions[i] = chain[i]->Position();
  Solve(target->Position());
  const Quat none(1, 0, 0, 0);
  for (size_t i = 0; i + 1 < n; ++i) {
    // Read back each time: turning a bone moves everything below it.
    const Vec3 here = chain[i]->Position();
    const Vec3 from = chain[i + 1]->Position() - here;
    // Measured from where the joint really is, not from _solved[i]: at partial weight the bones
    // above have turned only part of the way.
    const Vec3 to = _solved[i + 1] - here;
    if (glm::length(from) < 1e-6f || glm::length(to) < 1e-6f) continue;
    const Quat turn = glm::slerp(none, FromToRotation(from, to), weight);
    // The turn is in world space, so it multiplies from the left.
    chain[i]->SetRotation(glm::normalize(turn * chain[i]->Rotation()));
  }
  // Done after the loop, because each turn above also rotates the tip. Weights of 0.5 and 0.5 take
  // it a quarter of the way to the target's rotation.
  if (_tipRotationWeight > 0)
    chain[n - 1]->SetRotation(glm::slerp(chain[n - 1]->Rotation(), target->Rotation(), weight * _tipRotationWeight));
  EndBones(chain);
}

void ChainIKConstraint::Reflect(TypeBuilder<ChainIKConstraint>& t) {
  t.Field("_weight", &ChainIKConstraint::_weight)
      .Field("_root", &ChainIKConstraint::_root)
      .Field("_tip", &ChainIKConstraint::_tip)
      .Field("_target", &ChainIKConstraint::_target)
      .Field("_iterations", &ChainIKConstraint::_iterations)
      .Field("_tolerance", &ChainIKConstraint::_tolerance)
      .Field("_tipRotationWeight", &ChainIKConstraint::_tipRotationWeight)
      .Method("SetWeight", &ChainIKConstraint::SetWeight)
      .CustomRead([](ChainIKConstraint& c, const Json&, ReadContext& ctx) {
        // Every iteration runs every frame.
        if (c._iterations < 0 || c._iterations > 1000) return ctx.FailMessage("'_iterations' must be within 0..1000");
        return true;
      });
}

}  // namespace sb
