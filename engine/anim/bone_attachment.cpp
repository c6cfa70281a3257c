#include "engine/anim/bone_attachment.h"

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/registry.h"

namespace sb {

void BoneAttachment::Follow() {
  const Transform* bone = _bone.Get();
  if (!bone) return;
  const Quat r = bone->Rotation();
  GetTransform().SetPositionAndRotation(bone->TransformPoint(_offsetPosition), glm::normalize(r * _offsetRotation));
}

void BoneAttachment::OnEnable() {
  GetScene().GetSystem<AnimationSystem>().AddAttachment(this);
  Follow();
}

void BoneAttachment::OnDisable() {
  if (auto* sys = GetScene().FindSystem<AnimationSystem>()) sys->RemoveAttachment(this);
}

void BoneAttachment::Reflect(TypeBuilder<BoneAttachment>& t) {
  t.Field("_bone", &BoneAttachment::_bone)
      .Field("_offsetPosition", &BoneAttachment::_offsetPosition)
      .Field("_offsetRotation", &BoneAttachment::_offsetRotation);
}

}  // namespace sb
