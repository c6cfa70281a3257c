#pragma once
// BoneAttachment: hangs a rigid part (a primitive of a character's look) on
// a bone that lives elsewhere in the hierarchy: while enabled, the part's
// world pose is the bone's times its offset. This is how one skeleton carries
// several looks: each look is an object of parts that can be switched on and
// off as a whole, while the bones stay shared.
//
// The part is placed when something reads its pose (the renderer drawing it,
// a game component asking where it is), not every frame: the parts of a
// crowd that nobody draws cost nothing while their bones animate.

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace sb {

template <class T>
class TypeBuilder;

class BoneAttachment : public Component {
 public:
  Transform* Bone() const { return _bone.Get(); }
  void SetBone(Transform* bone);
  // Pose relative to the bone: metres and a rotation in the bone's space.
  void SetOffset(Vec3 position, Quat rotation);

  // Places the part on its bone now.
  void Follow();

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<BoneAttachment>& t);

 private:
  void Link();

  Ref<Transform> _bone;
  Vec3 _offsetPosition{0};
  Quat _offsetRotation{1, 0, 0, 0};
  TransformFollow _follow;  // what the part's transform reads, while enabled
};

}  // namespace sb
