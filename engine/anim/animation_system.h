#pragma once
// AnimationSystem: the scene's animators and rig constraints, stepped in
// Phase::Animate (after tweens, before delayed calls and OnLateUpdate):
// every enabled Animator advances (its clip events fire inside), then every
// enabled rig constraint applies to the pose the animators left, in the
// order the constraints were enabled (hierarchy order for loaded content).
// Parts hung on bones (BoneAttachment) take the posed bones when read.
//
// Components register themselves when enabled and leave when disabled; one
// enabled during the step joins from the next frame.

#include <cstddef>
#include <vector>

#include "engine/core/system.h"

namespace sb {

class Scene;
class Animator;
class RigConstraint;

class AnimationSystem : public System {
 public:
  explicit AnimationSystem(Scene& scene);

  void Run(Phase phase, float dt) override;

  void AddAnimator(Animator* animator);
  void RemoveAnimator(Animator* animator);
  void AddConstraint(RigConstraint* constraint);
  void RemoveConstraint(RigConstraint* constraint);

  size_t AnimatorCount() const;
  size_t ConstraintCount() const;

  // Applies every constraint once, as the animate phase does (tools, tests).
  void ApplyConstraints();

 private:
  template <class T>
  static void Compact(std::vector<T*>& list, bool& dirty);

  Scene* _scene;
  std::vector<Animator*> _animators;  // null where one left during a step
  std::vector<RigConstraint*> _constraints;
  bool _running = false;
  bool _animatorsDirty = false, _constraintsDirty = false;
};

}  // namespace sb
