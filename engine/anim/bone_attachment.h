#pragma once
// BoneAttachment: hangs a rigid part (a primitive of a character's look) on
// a bone that lives elsewhere in the hierarchy. Each frame, after the
// animators and rig constraints, the part takes the bone's world pose times
// its offset. This is how one skeleton carries several looks: each look is
// an object of parts that can be switched on and off as a whole, while the
// bones stay shared.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sb {

template <class T>
class TypeBuilder;

class BoneAttachment : public Component {
 public:
  Transform* Bone() const { return _bone.Get(); }
  void SetBone(Transform* bone) { _bone.Reset(bone); }
  // Pose relative to the bone: metres and a rotation in the bone's space.
  void SetOffset(Vec3 position, Quat rotation) {
    _offsetPosition = position;
    _offsetRotation = rotation;
  }

  // Places the part now (the AnimationSystem calls it every frame).
  void Follow();

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<BoneAttachment>& t);

 private:
  Ref<Transform> _bone;
  Vec3 _offsetPosition{0};
  Quat _offsetRotation{1, 0, 0, 0};
};

}  // namespace sb
