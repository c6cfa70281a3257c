/*
 * Keeps a follow record that tells the object's transform which bone to sit on and with what
 * offset. Link copies the fields into the record, enabling hands its address to the transform and
 * disabling takes it away again, so the setters work at either time.
 */
#include "engine/anim/bone_attachment.h"

#include "engine/data/registry.h"

namespace sb {

void BoneAttachment::Link() {
  _follow.target = _bone;
  _follow.offsetPosition = _offsetPosition;
  _follow.offsetRotation = _offsetRotation;
  _follow.placed = false;
}

void BoneAttachment::SetBone(Transform* bone) {
  _bone.Reset(bone);
  if (!IsActiveAndEnabled()) return;
  // Detach while the record changes, then attach it again, so the transform is not following it as
  // the target is swapped.
  GetTransform().SetFollow(nullptr);
  Link();
  GetTransform().SetFollow(&_follow);
}

void BoneAttachment::SetOffset(Vec3 position, Quat rotation) {
  _offsetPosition = position;
  _offsetRotation = rotation;
  Link();
}

void BoneAttachment::Follow() {
  if (IsActiveAndEnabled()) GetTransform().PlaceOnFollowed();
}

void BoneAttachment::OnEnable() {
  Link();
  GetTransform().SetFollow(&_follow);
}

void BoneAttachment::OnDisable() {
  GetTransform().SetFollow(nullptr);
}

void BoneAttachment::Reflect(TypeBuilder<BoneAttachment>& t) {
  t.Field("_bone", &BoneAttachment::_bone)
      .Field("_offsetPosition", &BoneAttachment::_offsetPosition)
      .Field("_offsetRotation", &BoneAttachment::_offsetRotation);
}

}  // namespace sb
