/*
 * Steps a scene's animators and then its rig constraints, from two lists of pointers it does not
 * own. During a step a removal only nulls its slot and raises a dirty flag, so indices stay valid
 * while components call back in; the empty slots are squeezed out after both loops. An addition
 * goes to the end of its list, past the count the running loop took.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/rig_constraint.h"

namespace sb {

AnimationSystem::AnimationSystem(Scene& scene) : _scene(&scene) {
  _animators.reserve(64);
  _constraints.reserve(64);
}

template <class T>
void AnimationSystem::Compact(std::vector<T*>& list, bool& dirty) {
  // std::remove keeps the order of what stays, and constraints apply in list order.
  if (!dirty) return;
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  dirty = false;
}

void AnimationSystem::Run(Phase phase, float dt) {
  if (phase != Phase::Animate) return;
  _running = true;
  // Sizes taken up front: what joins during the step waits for the next frame.
  const size_t animators = _animators.size();
  // Indexed rather than iterated: an animator enabled by a clip event may make the vector
  // reallocate.
  for (size_t i = 0; i < animators; ++i)
    if (Animator* a = _animators[i]) a->Advance(dt);
  ApplyConstraints();
  _running = false;
  Compact(_animators, _animatorsDirty);
  Compact(_constraints, _constraintsDirty);
}

void AnimationSystem::ApplyConstraints() {
  // Counted after the animators have run, so a constraint enabled by one of their events still
  // applies in this frame.
  const size_t constraints = _constraints.size();
  for (size_t i = 0; i < constraints; ++i)
    if (RigConstraint* c = _constraints[i]) c->ApplyWeighted();
}

void AnimationSystem::AddAnimator(Animator* animator) {
  // One that leaves and returns within a step no longer finds its nulled slot and joins at the
  // end.
  if (std::find(_animators.begin(), _animators.end(), animator) == _animators.end()) _animators.push_back(animator);
}

void AnimationSystem::RemoveAnimator(Animator* animator) {
  auto it = std::find(_animators.begin(), _animators.end(), animator);
  if (it == _animators.end()) return;
  if (_running) {
    *it = nullptr;
    _animatorsDirty = true;
  } else {
    _animators.erase(it);
  }
}

void AnimationSystem::AddConstraint(RigConstraint* constraint) {
  if (std::find(_constraints.begin(), _constraints.end(), constraint) == _constraints.end())
    _constraints.push_back(constraint);
}

void AnimationSystem::RemoveConstraint(RigConstraint* constraint) {
  auto it = std::find(_constraints.begin(), _constraints.end(), constraint);
  if (it == _constraints.end()) return;
  if (_running) {
    *it = nullptr;
    _constraintsDirty = true;
  } else {
    _constraints.erase(it);
  }
}

size_t AnimationSystem::AnimatorCount() const {
  return static_cast<size_t>(std::count_if(_animators.begin(), _animators.end(), [](Animator* a) { return a; }));
}

size_t AnimationSystem::ConstraintCount() const {
  return static_cast<size_t>(
      std::count_if(_constraints.begin(), _constraints.end(), [](RigConstraint* c) { return c; }));
}

}  // namespace sb
