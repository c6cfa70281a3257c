#pragma once
// Transform: local pose (position, rotation, scale) in a parent hierarchy.
// World values are computed on demand and cached until something above changes.
//
// A transform can also follow another one that lives elsewhere in the
// hierarchy (a part of a character's look hung on a bone): its world pose is
// then the followed transform's times an offset, worked out when something
// reads it, so parts nobody looks at (a headless run, a look switched off)
// cost nothing while their bones animate.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sb {

// What a following transform follows; owned by whoever set it up.
struct TransformFollow {
  Ref<Transform> target;
  Vec3 offsetPosition{0};
  Quat offsetRotation{1, 0, 0, 0};
  uint32_t placedAt = 0;  // the follower's Version() when it was last placed
  bool placed = false;
  bool placing = false;
};

// Told whenever a transform's world pose may have changed: the physics
// world keeps one on every body and collider it moves with the scene, so a
// sync visits what moved instead of asking every object. Several can hang
// on one transform.
class Transform;
struct TransformWatch {
  virtual void Moved() = 0;
  Transform* on = nullptr;  // the transform it hangs on; cleared if that goes first
  TransformWatch* next = nullptr;

 protected:
  ~TransformWatch() = default;
};

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // Local pose, relative to the parent.
  Vec3 LocalPosition() const {
    if (_follow) PlaceOnFollowed();
    return _localPosition;
  }
  Quat LocalRotation() const {
    if (_follow) PlaceOnFollowed();
    return _localRotation;
  }
  Vec3 LocalScale() const { return _localScale; }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(LocalRotation()); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  // Both at once: one change instead of two for those that watch this pose.
  void SetLocalPositionAndRotation(Vec3 p, Quat q);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  // World pose.
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  // Scale of the world matrix along the local axes (exact without shear).
  Vec3 LossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  // Axes in world space, and setters that turn the object so that axis points along v.
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  void SetForward(Vec3 v);
  void SetUp(Vec3 v);
  void SetRight(Vec3 v);
  void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));
  void Translate(Vec3 delta) { SetPosition(Position() + delta); }
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(LocalRotation() * QuatFromEuler(eulerDegrees)); }

  const Mat4& LocalToWorld() const;
  const Mat4& WorldToLocal() const;
  Vec3 TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
  Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }
  Vec3 TransformVector(Vec3 v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }

  // Hierarchy. keepWorldPose keeps the world position, rotation and (as far
  // as it can) scale; otherwise the local values stay and the world pose moves.
  Transform* Parent() const { return _parent; }
  void SetParent(Transform* parent, bool keepWorldPose = true);
  Transform& Root();
  const std::vector<Transform*>& Children() const { return _children; }
  size_t ChildCount() const { return _children.size(); }
  Transform* GetChild(size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
  // Finds a descendant by a path of names ("Arm/Hand"); null if none.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);

  // Follows follow->target from now on (null stops, leaving the pose where it
  // was last placed). The link must outlive the following or be reset first.
  void SetFollow(TransformFollow* follow);
  // Places a following transform onto its target now, if it has moved.
  void PlaceOnFollowed() const;

  void AddWatch(TransformWatch* watch);
  void RemoveWatch(TransformWatch* watch);
  // Whether this transform or one above follows another (see SetFollow):
  // such a transform moves without being told, so its watchers must look.
  bool FollowsSomething() const { return _follow || _underFollower; }

  // Bumped whenever the world pose of this transform may have changed.
  uint32_t Version() const;
  // Bumped whenever any transform's world pose may have changed; lets a
  // system skip its per-transform checks when nothing moved at all.
  static uint64_t ChangeCount() { return _changeCount; }
  // Bumped whenever any transform changes parent; lets a cache of something
  // that hangs on the hierarchy (which canvases are roots) skip its checks.
  static uint64_t HierarchyChangeCount() { return _hierarchyChangeCount; }

 protected:
  virtual void OnTransformChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Animator;
  // What SetLocalRotation and SetLocalPositionAndRotation store, for a caller
  // that holds the normalised rotation already (an animator compares it with
  // the bone's before writing): the same bits without normalising twice.
  void SetLocalRotationNormalized(Quat q) {
    _localRotation = q;
    MarkDirty();
  }
  void SetLocalPositionAndRotationNormalized(Vec3 p, Quat q) {
    _localPosition = p;
    _localRotation = q;
    MarkDirty();
  }
  void MarkDirty();
  void MarkDirtyBelow();
  void UpdateWorld() const;
  void DetachFromParent();
  // Places the followers above this transform, nearest last.
  void PlaceFollowersAbove() const;
  void RefreshUnderFollower();

  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  mutable Mat4 _world{1};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable Mat4 _worldInverse{1};
  mutable bool _dirty = true;
  mutable bool _inverseValid = false;  // _worldInverse matches _world
  bool _underFollower = false;         // some ancestor follows a transform
  TransformFollow* _follow = nullptr;
  TransformWatch* _watch = nullptr;
  uint64_t _localVersion = 0;  // changes of this transform's own pose and parent
  static inline uint64_t _changeCount = 0;
  static inline uint64_t _hierarchyChangeCount = 0;
};

}  // namespace sb
