/*
 * Decides each frame whether a constraint runs, and remembers bone rotations so that corrections
 * do not pile up. ApplyWeighted calls the subclass's Apply, which brackets its bone turns with
 * BeginBones and EndBones. Both must get the same list in the same order, because records are
 * matched by index.
 */
#include "engine/anim/rig_constraint.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/rig.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace sb {

float RigConstraint::EffectiveWeight() const {
  const Rig* rig = _rig.Get();
  return _weight * (rig ? rig->Weight() : 1.0f);
}

void RigConstraint::OnEnable() {
  // Looked up once per enable and kept, so later frames need no search up the hierarchy.
  _rig.Reset(GetComponentInParent<Rig>());
  GetScene().GetSystem<AnimationSystem>().AddConstraint(this);
}

void RigConstraint::OnDisable() {
  if (auto* sys = GetScene().FindSystem<AnimationSystem>()) sys->RemoveConstraint(this);
}

void RigConstraint::ApplyWeighted() {
  const Rig* rig = _rig.Get();
  if (rig && !rig->IsActiveAndEnabled()) return;
  float w = EffectiveWeight();
  if (w <= 0) {
    // Weight 0 hands the bones back to the animation: undo what we wrote
    // last if nobody has re-posed them since.
    if (_appliedLastFrame) {
      for (Written& w2 : _written)
        if (w2.valid && w2.bone && w2.bone->LocalRotation() == w2.written) w2.bone->SetLocalRotation(w2.source);
      _appliedLastFrame = false;
    }
    return;
  }
  Apply(w);
  _appliedLastFrame = true;
}

void RigConstraint::BeginBones(const std::vector<Transform*>& bones) {
  if (_written.size() != bones.size()) _written.assign(bones.size(), Written{});
  for (size_t i = 0; i < bones.size(); ++i) {
    Written& w = _written[i];
    Transform* t = bones[i];
    // A slot that now holds another bone drops its record, so one bone's source pose is not
    // restored onto another.
    if (w.bone != t) {
      w = Written{};
      w.bone = t;
    }
    if (!t) continue;
    Quat now = t->LocalRotation();
    // A bone at 0 degrees that was turned to 30 and still holds that value goes back to 0;
    // otherwise the next turn would start from 30.
    if (w.valid && now == w.written) t->SetLocalRotation(w.source);
    else w.source = now;
  }
}

void RigConstraint::EndBones(const std::vector<Transform*>& bones) {
  for (size_t i = 0; i < bones.size() && i < _written.size(); ++i) {
    if (!bones[i]) continue;
    _written[i].written = bones[i]->LocalRotation();
    _written[i].valid = true;
  }
}

}  // namespace sb
