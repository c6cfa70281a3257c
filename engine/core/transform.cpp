#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace sb {

Transform::~Transform() {
  for (TransformWatch* w = _watch; w; w = w->next) w->on = nullptr;
}

// A dirty transform's descendants are all dirty too: cleaning one computes
// its parent first. So a subtree is walked only when its root turns dirty,
// not on every set: an animator that poses twenty bones of a model its
// agent has just moved stops at each bone instead of re-walking the limbs
// below it twenty times. Versions need no walk at all (see Version()).
//
// Watchers hear of every change to the transform itself, and of a change
// above it when it was clean: a dirty one has been told already, and stays
// dirty until its pose is read.
void Transform::MarkDirty() {
  ++_localVersion;
  ++_changeCount;
  OnTransformChanged();
  for (TransformWatch* w = _watch; w; w = w->next) w->Moved();
  if (_dirty) return;
  _dirty = true;
  for (Transform* c : _children) c->MarkDirtyBelow();
}

void Transform::MarkDirtyBelow() {
  if (_dirty) return;
  _dirty = true;
  OnTransformChanged();
  for (TransformWatch* w = _watch; w; w = w->next) w->Moved();
  for (Transform* c : _children) c->MarkDirtyBelow();
}

void Transform::AddWatch(TransformWatch* watch) {
  for (TransformWatch* w = _watch; w; w = w->next)
    if (w == watch) return;
  watch->next = _watch;
  watch->on = this;
  _watch = watch;
}

void Transform::RemoveWatch(TransformWatch* watch) {
  for (TransformWatch** w = &_watch; *w; w = &(*w)->next)
    if (*w == watch) {
      *w = watch->next;
      watch->next = nullptr;
      watch->on = nullptr;
      return;
    }
}

uint32_t Transform::Version() const {
  // The sum of the local counters up the chain grows with any change on the
  // way to the root, so it changes whenever the world pose may have. A
  // follower on the way adds what it follows: it moves when that does.
  // Followers that follow each other round in a ring stop adding after a
  // while instead of recursing for ever.
  static thread_local int depth = 0;
  uint64_t v = 0;
  for (const Transform* p = this; p; p = p->_parent) {
    v += p->_localVersion;
    if (p->_follow && depth < 32)
      if (const Transform* target = p->_follow->target.Get()) {
        ++depth;
        v += target->Version();
        --depth;
      }
  }
  return static_cast<uint32_t>(v);
}

void Transform::SetFollow(TransformFollow* follow) {
  if (follow == _follow) return;
  if (follow)
    if (const Transform* target = follow->target.Get(); target && target->IsChildOf(*this)) {
      ReportFault("follows itself or something below it; it stays where it is");
      follow = nullptr;
      if (!_follow) return;
    }
  if (_follow) PlaceOnFollowed();  // stops where its target is now
  const bool above = FollowsSomething();
  _follow = follow;
  if (follow) follow->placed = false;
  if (above != FollowsSomething())
    for (Transform* c : _children) c->RefreshUnderFollower();
  MarkDirty();
}

void Transform::RefreshUnderFollower() {
  const bool above = FollowsSomething();
  _underFollower = _parent && _parent->FollowsSomething();
  if (above != FollowsSomething())
    for (Transform* c : _children) c->RefreshUnderFollower();
}

void Transform::PlaceOnFollowed() const {
  TransformFollow* f = _follow;
  const Transform* target = f->target.Get();
  // A target below its own follower would have each place the other forever.
  if (!target || f->placing) return;
  if (f->placed && Version() == f->placedAt) return;
  f->placing = true;
  const Quat r = target->Rotation();
  const Vec3 p = target->TransformPoint(f->offsetPosition);
  const_cast<Transform*>(this)->SetPositionAndRotation(p, glm::normalize(r * f->offsetRotation));
  f->placing = false;
  f->placed = true;
  f->placedAt = Version();
}

void Transform::PlaceFollowersAbove() const {
  // The nearest is enough: placing it reads its parent, which places the next.
  for (const Transform* p = _parent; p; p = p->_parent)
    if (p->_follow) {
      p->PlaceOnFollowed();
      return;
    }
}

void Transform::UpdateWorld() const {
  // A clean transform below a follower whose target moved is stale all the
  // same; placing the follower marks it dirty.
  if (_underFollower) PlaceFollowersAbove();
  if (_follow) PlaceOnFollowed();
  if (!_dirty) return;
  // Translation times rotation times scale, composed column by column (the
  // same numbers as the three matrix products, without them).
  Mat4 local = glm::mat4_cast(_localRotation);
  local[0] *= _localScale.x;
  local[1] *= _localScale.y;
  local[2] *= _localScale.z;
  local[3] = Vec4(_localPosition, 1);
  if (_parent) {
    _world = _parent->LocalToWorld() * local;
    _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
  } else {
    _world = local;
    _worldRotation = _localRotation;
  }
  _dirty = false;
  _inverseValid = false;
}

// Kept with the world matrix: the parts hung on a model's bones all ask their
// common parent for it every frame.
const Mat4& Transform::WorldToLocal() const {
  UpdateWorld();
  if (!_inverseValid) {
    _worldInverse = glm::inverse(_world);
    _inverseValid = true;
  }
  return _worldInverse;
}

const Mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  return _world;
}

void Transform::SetLocalPosition(Vec3 p) {
  _localPosition = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
  _localPosition = p;
  _localRotation = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  _localScale = s;
  MarkDirty();
}

Vec3 Transform::Position() const {
  UpdateWorld();
  return Vec3(_world[3]);
}

Quat Transform::Rotation() const {
  UpdateWorld();
  return _worldRotation;
}

Vec3 Transform::LossyScale() const {
  if (!_parent) return _localScale;
  Vec3 ps = _parent->LossyScale();
  return ps * _localScale;
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  if (_parent) {
    _localPosition = _parent->InverseTransformPoint(p);
    _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * q);
  } else {
    _localPosition = p;
    _localRotation = glm::normalize(q);
  }
  MarkDirty();
}

void Transform::SetForward(Vec3 v) {
  if (glm::length(v) < 1e-6f) return;
  SetRotation(LookRotation(v, Up()));
}

void Transform::SetUp(Vec3 v) {
  if (glm::length(v) < 1e-6f) return;
  SetRotation(FromToRotation(Up(), v) * Rotation());
}

void Transform::SetRight(Vec3 v) {
  if (glm::length(v) < 1e-6f) return;
  SetRotation(FromToRotation(Right(), v) * Rotation());
}

void Transform::LookAt(Vec3 point, Vec3 worldUp) {
  Vec3 d = point - Position();
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &other) return true;
  return false;
}

size_t Transform::SiblingIndex() const {
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  index = std::min(index, s.size());
  s.insert(s.begin() + static_cast<long>(index), this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->_children)
      if (c->GetGameObject().Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  const uint32_t versionBefore = Version();
  GameObject& go = GetGameObject();
  bool wasRoot = _parent == nullptr;
  DetachFromParent();
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  RefreshUnderFollower();
  ++_hierarchyChangeCount;
  // Under the new chain the version goes on from where it was (one more
  // follows from MarkDirty), so no observer sees an old value come back.
  _localVersion = static_cast<uint64_t>(versionBefore) - (parent ? parent->Version() : 0);
  Scene& scene = go.GetScene();
  if (wasRoot && parent) scene.RemoveRoot(&go);
  if (!wasRoot && !parent) scene.AddRoot(&go);
  if (keepWorldPose) {
    if (parent) {
      Vec3 ps = parent->LossyScale();
      _localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z);
      _localPosition = parent->InverseTransformPoint(wp);
      _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * wr);
    } else {
      _localScale = ws;
      _localPosition = wp;
      _localRotation = wr;
    }
  }
  MarkDirty();
  go.RefreshActiveInHierarchy();
}

}  // namespace sb
