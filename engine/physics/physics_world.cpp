#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/bullet_memory.h"
#include "engine/physics/detail/bullet_types.h"
#include "engine/physics/detail/collider_bullet.h"
#include "engine/physics/detail/rigidbody_bullet.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"

namespace sb {

using detail::FromBt;
using detail::ObjectPath;
using detail::ToBt;

namespace {

// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { kNone = 0, kColliderObject = 1, kBodyObject = 2, kQueryObject = 3 };

// Far enough for "infinite" rays and sweeps, near enough for float precision.
constexpr float kMaxQueryDistance = 10000.0f;
// Overlap queries count a pair as touching down to this separation.
constexpr float kTouchTolerance = 1e-4f;

Rigidbody* BodyOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer());
  if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer())->AttachedRigidbody();
  return nullptr;
}

int LayerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer())->GetGameObject().Layer();
  if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer())->GetGameObject().Layer();
  return 0;
}

// The collider behind one side of a contact or hit; part is the compound
// child index Bullet reports for bodies.
Collider* ColliderOf(const btCollisionObject* o, int part) {
  if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  const auto& list = static_cast<Rigidbody*>(o->getUserPointer())->SolidColliders();
  if (list.empty()) return nullptr;
  if (list.size() == 1) return list[0];
  return part >= 0 && part < static_cast<int>(list.size()) ? list[part] : list[0];
}

bool Passes(const Collider* c, LayerMask mask, bool hitTriggers) {
  return c && mask.Contains(c->GetGameObject().Layer()) && (hitTriggers || !c->IsTrigger());
}

// Whether a component of the object behind one side of a pair takes
// collision callbacks: the collider's object, or for a body its own object
// and those of its solid colliders.
bool WantsCollisions(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderObject) {
    const auto* c = static_cast<const Collider*>(o->getUserPointer());
    return c->GetGameObject().WantsCollisions() ||
           (c->AttachedRigidbody() && c->AttachedRigidbody()->GetGameObject().WantsCollisions());
  }
  if (o->getUserIndex() != kBodyObject) return false;
  const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
  if (rb->GetGameObject().WantsCollisions()) return true;
  for (const Collider* c : rb->SolidColliders())
    if (c->GetGameObject().WantsCollisions()) return true;
  return false;
}

// Parked objects (their component switched off) stay in Bullet's world but
// take part in nothing: no pairs, no query hits.
bool IsParked(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return !static_cast<const Rigidbody*>(o->getUserPointer())->IsSimulated();
  if (o->getUserIndex() == kColliderObject)
    return !static_cast<const Collider*>(o->getUserPointer())->IsActiveAndEnabled();
  return false;
}

bool IsTriggerObject(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderObject && static_cast<const Collider*>(o->getUserPointer())->IsTrigger();
}

// Pairs of the simulation: a body on at least one side, not the same body,
// layers that collide. Query objects are filtered by their callbacks. Two
// solid sides that no dynamic body moves push nothing, so their contacts
// are only worth computing for a collision listener: crowds of kinematic
// characters on static floors would otherwise fill the narrowphase with
// pairs that nobody reads.
//
// A crowd standing close asks about every pair of its capsules on every
// step, so the two that are settled by the objects' own flags (kinematic,
// trigger, listening) come first, with what needs our components kept on
// the Bullet object until components or the physics world change.
struct LayerPairFilter : btOverlapFilterCallback {
  const uint32_t* membership = nullptr;  // PhysicsWorld::Impl::membership

  static constexpr int kListens = 1, kTrigger = 2;
  int Traits(const btCollisionObject* o) const {
    const int key = static_cast<int>((GameObject::ListenersVersion() + *membership) & 0x7fffffffu);
    if (o->getUserIndex3() == key) return o->getUserIndex2();
    const int traits = (WantsCollisions(o) ? kListens : 0) | (IsTriggerObject(o) ? kTrigger : 0);
    auto* w = const_cast<btCollisionObject*>(o);
    w->setUserIndex2(traits);
    w->setUserIndex3(key);
    return traits;
  }
  // A side that no dynamic body moves, takes no callbacks and is no trigger.
  bool Quiet(const btCollisionObject* o) const {
    if (o->getUserIndex() == kBodyObject) return o->isKinematicObject() && !(Traits(o) & kListens);
    return o->getUserIndex() == kColliderObject && Traits(o) == 0;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (a->getUserIndex() == kQueryObject || b->getUserIndex() == kQueryObject) return false;
    if (Quiet(a) && Quiet(b)) return false;
    if (IsParked(a) || IsParked(b)) return false;
    Rigidbody* ra = BodyOf(a);
    Rigidbody* rb = BodyOf(b);
    if (!ra && !rb) return false;
    if (ra == rb) return false;
    if (!Layers::ShouldCollide(LayerOf(a), LayerOf(b))) return false;
    const bool moved = (ra && !ra->IsKinematic()) || (rb && !rb->IsKinematic());
    if (moved || IsTriggerObject(a) || IsTriggerObject(b)) return true;
    return WantsCollisions(a) || WantsCollisions(b);
  }
};

// The contact manifolds of a pair with an algorithm, in a buffer that the
// next call reuses.
const btManifoldArray& ManifoldArrayOf(const btBroadphasePair& pair) {
  static thread_local btManifoldArray manifolds;
  manifolds.resizeNoInitialize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  return manifolds;
}
// What they hold.
enum class Manifolds { None, Empty, Touching };
Manifolds ManifoldsOf(const btManifoldArray& manifolds) {
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) return Manifolds::Touching;
  return manifolds.size() > 0 ? Manifolds::Empty : Manifolds::None;
}

// A pair that a box trigger holds wholly inside it, and has touched since
// it came in, stays touching without asking the narrowphase: the enemies
// standing in their platforms' zones cost a penetration solve each, every
// step, for an answer that cannot change while they are in there. The
// other side's bounds are Bullet's (margins included), so wholly inside the
// box means its shape is too.
bool SettledInsideBoxTrigger(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return false;
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const btBroadphaseProxy* inner = pair.m_pProxy1;
  const auto boxTrigger = [](const btCollisionObject* o) {
    return IsTriggerObject(o) && o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
  };
  if (!boxTrigger(a)) {
    std::swap(a, b);
    inner = pair.m_pProxy0;
    if (!boxTrigger(a)) return false;
  }
  const btVector3 half = static_cast<const btBoxShape*>(a->getCollisionShape())->getHalfExtentsWithMargin();
  const btTransform toBox = a->getWorldTransform().inverse();
  for (int corner = 0; corner < 8; ++corner) {
    const btVector3 p(corner & 1 ? inner->m_aabbMax.x() : inner->m_aabbMin.x(),
                      corner & 2 ? inner->m_aabbMax.y() : inner->m_aabbMin.y(),
                      corner & 4 ? inner->m_aabbMax.z() : inner->m_aabbMin.z());
    const btVector3 local = toBox * p;
    if (std::fabs(local.x()) >= half.x() || std::fabs(local.y()) >= half.y() || std::fabs(local.z()) >= half.z())
      return false;
  }
  return ManifoldsOf(ManifoldArrayOf(pair)) == Manifolds::Touching;  // else just came in: the narrowphase makes its first contact
}

// A pair of two simple shapes that only the broadphase's fattened bounds
// hold together: its tight bounds lie further apart than the distance at
// which Bullet makes or keeps a contact (the shorter reach of the two
// shapes, as its manifolds take it), and its manifold is empty, so the
// narrowphase would find nothing and change nothing. Compounds are left to
// Bullet, which makes and drops their children's algorithms as it goes;
// so is a pair whose manifold is still to come, so that manifolds come and
// go (and the solver meets them) in the same order.
//
// Points that such a pair's manifold still holds are stale, and go: Bullet
// drops a point only as the shapes part along its normal or slide off it,
// so a shape passing straight through another (a hero through a zone) kept
// its entry point, deeper and deeper, for as long as the broadphase held
// the pair, and the broadphase's loose leaves hold it well after the
// shapes have parted.
bool ApartWithoutContacts(const btBroadphasePair& pair, const btCollisionDispatcher& dispatcher) {
  if (!pair.m_algorithm) return false;
  const btBroadphaseProxy* a = pair.m_pProxy0;
  const btBroadphaseProxy* b = pair.m_pProxy1;
  btScalar gap = 0;
  for (int axis = 0; axis < 3; ++axis)
    gap = std::max({gap, a->m_aabbMin[axis] - b->m_aabbMax[axis], b->m_aabbMin[axis] - a->m_aabbMax[axis]});
  if (!(gap > 0)) return false;
  const btCollisionShape* sa = static_cast<const btCollisionObject*>(a->m_clientObject)->getCollisionShape();
  const btCollisionShape* sb = static_cast<const btCollisionObject*>(b->m_clientObject)->getCollisionShape();
  if (sa->isCompound() || sb->isCompound()) return false;
  btScalar reach = gContactBreakingThreshold;
  if (dispatcher.getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
    reach = std::min(sa->getContactBreakingThreshold(gContactBreakingThreshold),
                     sb->getContactBreakingThreshold(gContactBreakingThreshold));
  // With room for the closest-point solver's own tolerance.
  if (gap <= reach + 1e-3f) return false;
  const btManifoldArray& manifolds = ManifoldArrayOf(pair);
  switch (ManifoldsOf(manifolds)) {
    case Manifolds::None:
      return false;
    case Manifolds::Empty:
      return true;
    case Manifolds::Touching:
      break;
  }
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  return true;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (SettledInsideBoxTrigger(pair)) return;
  if (ApartWithoutContacts(pair, dispatcher)) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// New pairs are looked for once per step, as in Bullet's deferred mode, but
// only around the proxies whose tree leaves changed since the last step
// (they came in, left their fattened bounds, or came back from the tree of
// those at rest), rather than by walking every recently moved proxy against
// both trees again: a crowd in a zone, on a floor and among its own
// capsules re-found each of those pairs on every step. The pairs held stay
// the same: a pair of unchanged leaves overlaps as it did when one of them
// last changed, and the filter answers about it as it did then, unless its
// inputs changed for everyone at once (listeners came or went, the layer
// matrix or an object's layer changed), when the step walks both trees as
// before. What changes one object's answers (a body's children) asks for a
// Recheck of it.
//
// Neither walk visits a pair of two quiet sides, which the filter always
// turns down: a bunched crowd of kinematic capsules met every neighbour on
// every step only to be told no, and was told again on the next, since a
// pair turned down is not kept. The proxies that can pair with a quiet one
// (not quiet, not parked, not a bare body: the loud ones) are kept in a
// list, and before a walk the tree nodes above them are marked; the walks
// are Bullet's own, node pair by node pair in the same order, but skip
// every pair of nodes with no loud leaf below either, so the pairs they find
// come in the order they always did (the pair cache dispatches in that
// order). A proxy's place in the list is looked at again whenever what it
// depends on may have changed: when its leaf changes (it came in, moved, was
// stowed or brought back), on a Recheck or a Reclassify (a kinematic switch,
// a body back from parking), and for every proxy when listeners came or
// went.
struct StepBroadphase : btDbvtBroadphase {
  const LayerPairFilter* filter = nullptr;
  std::vector<btBroadphaseProxy*> changed;
  uint64_t filterInputs = ~0ull;
  std::vector<btDbvtProxy*> loud;
  std::vector<int> loudIndex;  // by unique id: the place in loud, or -1
  uint32_t classifiedListeners = ~0u;
  // The nodes with a loud leaf below them, as an open-addressed set (at
  // most half full, so that a look-up ends).
  std::vector<const btDbvtNode*> marks;
  size_t markMask = 0;
  struct NodePair {
    const btDbvtNode *a, *b;
    bool loudA, loudB;
  };
  std::vector<NodePair> pairStack;

  bool IsLoud(const btBroadphaseProxy* p) const {
    const auto id = static_cast<size_t>(p->m_uniqueId);
    return id < loudIndex.size() && loudIndex[id] >= 0;
  }
  void Reclassify(btBroadphaseProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    // A bare body's bounds are stowed: it meets nothing until a collider
    // joins it, which asks for a Recheck.
    SetLoud(p, !IsParked(o) && !filter->Quiet(o) && !Bare(p));
  }
  void SetLoud(btBroadphaseProxy* p, bool isLoud) {
    const auto id = static_cast<size_t>(p->m_uniqueId);
    if (isLoud == IsLoud(p)) return;
    if (id >= loudIndex.size()) loudIndex.resize(id + 1, -1);
    if (isLoud) {
      loudIndex[id] = static_cast<int>(loud.size());
      loud.push_back(static_cast<btDbvtProxy*>(p));
    } else {
      btDbvtProxy* last = loud.back();
      loud[static_cast<size_t>(loudIndex[id])] = last;
      loudIndex[static_cast<size_t>(last->m_uniqueId)] = loudIndex[id];
      loud.pop_back();
      loudIndex[id] = -1;
    }
  }
  struct Reclassifier : btDbvt::ICollide {
    StepBroadphase* broadphase;
    void Process(const btDbvtNode* leaf) override { broadphase->Reclassify(static_cast<btBroadphaseProxy*>(leaf->data)); }
  };

  size_t Slot(const btDbvtNode* n) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(n) * 0x9E3779B97F4A7C15ull) >> markShift);
  }
  bool Marked(const btDbvtNode* n) const {
    for (size_t i = Slot(n);; i = (i + 1) & markMask) {
      if (marks[i] == n) return true;
      if (!marks[i]) return false;
    }
  }
  // Marks the nodes above every loud leaf, as the trees stand now.
  void MarkLoud() {
    int bits = std::max(markBits, 6);
    while ((size_t{1} << bits) < 8 * loud.size()) ++bits;
    for (;; ++bits) {
      const size_t size = size_t{1} << bits;
      marks.assign(size, nullptr);
      markMask = size - 1;
      markShift = 64 - bits;
      if (TryMark(size / 2)) break;
    }
    markBits = bits;
  }
  bool TryMark(size_t room) {
    size_t used = 0;
    for (const btDbvtProxy* p : loud)
      for (const btDbvtNode* n = p->leaf; n; n = n->parent) {
        size_t i = Slot(n);
        while (marks[i] && marks[i] != n) i = (i + 1) & markMask;
        if (marks[i]) break;  // and all above it
        if (++used > room) return false;
        marks[i] = n;
      }
    return true;
  }
  int markBits = 0, markShift = 64;

  // Bullet's tree-against-tree walk (btDbvt::collideTTpersistentStack), in
  // its order, without the node pairs that have no loud leaf below them.
  // Each pair carries whether its nodes are marked: below an unmarked node
  // nothing is.
  template <class Leaves>
  void WalkLoud(const btDbvtNode* root0, const btDbvtNode* root1, Leaves&& leaves) {
    if (!root0 || !root1) return;
    const bool loud0 = Marked(root0), loud1 = root1 == root0 ? loud0 : Marked(root1);
    if (!loud0 && !loud1) return;
    if (pairStack.size() < 128) pairStack.resize(128);
    size_t depth = 0;
    const auto push = [&](const btDbvtNode* a, bool loudA, const btDbvtNode* b, bool loudB) {
      if (loudA || loudB) pairStack[depth++] = {a, b, loudA, loudB};
    };
    const auto child = [&](const btDbvtNode* n, bool loud, int i) { return loud && Marked(n->childs[i]); };
    push(root0, loud0, root1, loud1);
    while (depth > 0) {
      const NodePair p = pairStack[--depth];
      if (depth + 4 > pairStack.size()) pairStack.resize(2 * pairStack.size());
      if (p.a == p.b) {
        if (p.a->isinternal()) {
          const bool l0 = child(p.a, p.loudA, 0), l1 = child(p.a, p.loudA, 1);
          push(p.a->childs[0], l0, p.a->childs[0], l0);
          push(p.a->childs[1], l1, p.a->childs[1], l1);
          push(p.a->childs[0], l0, p.a->childs[1], l1);
        }
      } else if (Intersect(p.a->volume, p.b->volume)) {
        if (p.a->isinternal() && p.b->isinternal()) {
          const bool a0 = child(p.a, p.loudA, 0), a1 = child(p.a, p.loudA, 1);
          const bool b0 = child(p.b, p.loudB, 0), b1 = child(p.b, p.loudB, 1);
          push(p.a->childs[0], a0, p.b->childs[0], b0);
          push(p.a->childs[1], a1, p.b->childs[0], b0);
          push(p.a->childs[0], a0, p.b->childs[1], b1);
          push(p.a->childs[1], a1, p.b->childs[1], b1);
        } else if (p.a->isinternal()) {
          push(p.a->childs[0], child(p.a, p.loudA, 0), p.b, p.loudB);
          push(p.a->childs[1], child(p.a, p.loudA, 1), p.b, p.loudB);
        } else if (p.b->isinternal()) {
          push(p.a, p.loudA, p.b->childs[0], child(p.b, p.loudB, 0));
          push(p.a, p.loudA, p.b->childs[1], child(p.b, p.loudB, 1));
        } else {
          leaves(static_cast<btDbvtProxy*>(p.a->data), static_cast<btDbvtProxy*>(p.b->data));
        }
      }
    }
  }

  // A loud leaf that changed meets every leaf whose volume its own
  // overlaps, and most of those the filter turns down for their layers: a
  // bullet's trigger flying through a crowd of enemies it ignores. Before
  // the walks of a step each tree is laid out once in the order Bullet's
  // walk of one leaf visits it (depth first, second child first), every node
  // with the layers of the leaves below it and where its subtree ends; a
  // leaf's walk is then a scan that jumps over every subtree its volume
  // misses or whose layers it cannot collide with. Only pairs the filter
  // would turn down are passed over, and the rest come in Bullet's order.
  // Layers and trees only change between the steps' walks, so the layout
  // is made afresh for each step that needs it.
  struct FlatNode {
    btDbvtVolume volume;
    const btDbvtProxy* proxy;  // a leaf's, else null
    uint32_t layers;           // bits of the layers of the leaves below
    uint32_t end;              // one past the last node of the subtree
  };
  std::vector<FlatNode> flat[2];
  size_t flatSize[2] = {0, 0};
  bool flatMade[2] = {false, false};

  static uint32_t BitOf(int layer) { return layer >= 0 && layer < Layers::kCount ? 1u << layer : 0u; }
  static uint32_t LayerBit(const btBroadphaseProxy* p) {
    return BitOf(LayerOf(static_cast<const btCollisionObject*>(p->m_clientObject)));
  }
  template <class Bits>
  static uint32_t Flatten(const btDbvtNode* n, FlatNode* out, uint32_t& next, Bits& bits) {
    FlatNode& f = out[next++];
    f.volume = n->volume;
    uint32_t layers;
    if (n->isinternal()) {
      f.proxy = nullptr;
      layers = Flatten(n->childs[1], out, next, bits);
      layers |= Flatten(n->childs[0], out, next, bits);
    } else {
      f.proxy = static_cast<const btDbvtProxy*>(n->data);
      layers = bits(f.proxy);
    }
    f.layers = layers;
    f.end = next;
    return layers;
  }
  template <class Bits>
  void Flatten(int set, std::vector<FlatNode>& out, size_t& used, Bits bits) {
    const btDbvt& tree = m_sets[set];
    // A tree of n leaves has 2n - 1 nodes.
    const size_t size = tree.m_root ? 2 * static_cast<size_t>(tree.m_leaves) - 1 : 0;
    if (out.size() < size) out.resize(size);
    uint32_t next = 0;
    if (tree.m_root) Flatten(tree.m_root, out.data(), next, bits);
    used = next;
  }
  void Flatten(int set) {
    Flatten(set, flat[set], flatSize[set], LayerBit);
    flatMade[set] = true;
  }

  // Rays come between the steps, and most of a crowd's leaves stand for
  // colliders that a ray's layers cannot hit: a sniper's sight crossing an
  // arena of enemies asked each of them in turn. The trees are laid out for
  // rays as for the step's walks, every node with the layers of the
  // colliders below it that could answer (a body's the layers of its solid
  // colliders), and laid out again whenever a tree changed (treeChanges) or
  // what its leaves stand for may have (the key the world passes).
  uint64_t treeChanges[2] = {0, 0};  // the moving tree's and the resting one's
  void BothTreesChanged() {
    ++treeChanges[0];
    ++treeChanges[1];
  }
  std::vector<FlatNode> rayFlat[2];
  size_t rayFlatSize[2] = {0, 0};
  uint64_t rayFlatTrees[2] = {~0ull, ~0ull};
  uint32_t rayFlatKey[2] = {0, 0};
  // The tree and key that the last ray finding a layout stale walked the
  // tree itself for: a layout costs as much as several walks, so it is made
  // for the second ray of the same trees (a crowd's sights), never for one
  // ray between changes (the hero's beam each frame).
  uint64_t rayWalkedTrees[2] = {~0ull, ~0ull};
  uint32_t rayWalkedKey[2] = {0, 0};
  btAlignedObjectArray<const btDbvtNode*> rayStack;
  struct RayTester : btDbvt::ICollide {
    btBroadphaseRayCallback* callback = nullptr;
    void Process(const btDbvtNode* leaf) override { callback->process(static_cast<btBroadphaseProxy*>(leaf->data)); }
  };

  static uint32_t AnswerBits(const btDbvtProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kColliderObject)
      return BitOf(static_cast<const Collider*>(o->getUserPointer())->GetGameObject().Layer());
    if (o->getUserIndex() != kBodyObject) return 0;
    uint32_t bits = 0;
    for (const Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->SolidColliders())
      bits |= BitOf(c->GetGameObject().Layer());
    return bits;
  }
  // Bullet's ray walk of the broadphase (btDbvtBroadphase::rayTest: the
  // moving tree, then the resting one, each depth first, second child
  // first), the same test at every node, over a tree's layout jumping over
  // the subtrees the ray misses or that hold no collider of the mask's
  // layers; the proxies it reaches come in Bullet's order either way.
  void RayTest(const btVector3& from, btBroadphaseRayCallback& callback, LayerMask mask, uint32_t layersKey) {
    for (int set = 0; set < 2; ++set) {
      if (rayFlatTrees[set] != treeChanges[set] || rayFlatKey[set] != layersKey) {
        if (rayWalkedTrees[set] != treeChanges[set] || rayWalkedKey[set] != layersKey) {
          rayWalkedTrees[set] = treeChanges[set];
          rayWalkedKey[set] = layersKey;
          RayTester tester;
          tester.callback = &callback;
          const btVector3 zero(0, 0, 0);
          m_sets[set].rayTestInternal(m_sets[set].m_root, from, from, callback.m_rayDirectionInverse, callback.m_signs,
                                      callback.m_lambda_max, zero, zero, rayStack, tester);
          continue;
        }
        Flatten(set, rayFlat[set], rayFlatSize[set], AnswerBits);
        rayFlatTrees[set] = treeChanges[set];
        rayFlatKey[set] = layersKey;
      }
      const FlatNode* nodes = rayFlat[set].data();
      const size_t count = rayFlatSize[set];
      for (size_t i = 0; i < count;) {
        const FlatNode& n = nodes[i];
        const btVector3 bounds[2] = {n.volume.Mins(), n.volume.Maxs()};
        btScalar tmin = 1, lambdaMin = 0;
        if (!(n.layers & mask.bits) || !btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds,
                                                   tmin, lambdaMin, callback.m_lambda_max)) {
          i = n.end;
          continue;
        }
        if (n.proxy) callback.process(n.proxy);
        ++i;
      }
    }
  }

  // The leaf's walk against one tree, as Bullet's collideTTpersistentStack
  // of the tree's root and the leaf.
  void WalkLayers(int set, btDbvtProxy* proxy) {
    if (!flatMade[set]) Flatten(set);
    const int layer = LayerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    const uint32_t wanted = Layers::CollisionMaskOf(layer).bits;
    const btDbvtVolume& volume = proxy->leaf->volume;
    const FlatNode* nodes = flat[set].data();
    const size_t count = flatSize[set];
    for (size_t i = 0; i < count;) {
      const FlatNode& n = nodes[i];
      if (!(n.layers & wanted) || !Intersect(n.volume, volume)) {
        i = n.end;
        continue;
      }
      if (n.proxy && n.proxy != proxy) Add(const_cast<btDbvtProxy*>(n.proxy), proxy);
      ++i;
    }
  }

  btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user, int group,
                                 int mask, btDispatcher* dispatcher) override {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(lo, hi, shapeType, user, group, mask, dispatcher);
    ++treeChanges[0];  // a new proxy starts in the moving tree
    changed.push_back(proxy);
    return proxy;
  }
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    changed.erase(std::remove(changed.begin(), changed.end(), proxy), changed.end());
    SetLoud(proxy, false);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    BothTreesChanged();
  }
  // Far out of the way, each stowed proxy at a point of its own (see Stow).
  static constexpr float kStowedAt = 1e7f;
  uint32_t stowed = 0;
  btVector3 NextStowPoint() {
    return btVector3(kStowedAt + 4.0f * static_cast<float>(stowed++ % (1u << 20)), kStowedAt, kStowedAt);
  }

  // A body without solid colliders (a bullet's root, whose trigger is an
  // object of its own) collides with nothing and answers no query, yet its
  // leaf followed it every step: a volley in flight was a third of the
  // moving leaves and most of the leaf changes. Its bounds are stowed
  // instead, until a collider joins it.
  static bool Bare(const btBroadphaseProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    return o->getUserIndex() == kBodyObject && static_cast<const Rigidbody*>(o->getUserPointer())->SolidColliders().empty();
  }

  // Bullet fattens a moving proxy's leaf by 0.05 all round and updates the
  // tree whenever the proxy's bounds leave it: an enemy walks 0.075 a
  // frame, so every moving capsule took a tree update at every sync, and
  // most steps that many changed leaves walked both trees whole. Fatter
  // leaves take a crowd several frames to leave. The proxy's own bounds
  // (m_aabbMin/Max) stay tight: the narrowphase skips and the box-trigger
  // test read them; only which pairs the trees hold, and which leaves a
  // query visits, see the fatter volume.
  static constexpr btScalar kLeafMargin = 0.5f;

  void setAabb(btBroadphaseProxy* p, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) override {
    auto* proxy = static_cast<btDbvtProxy*>(p);
    if (Bare(p)) {
      if (proxy->m_aabbMin.y() < kStowedAt) {
        const btVector3 at = NextStowPoint();
        btDbvtBroadphase::setAabb(p, at, at, dispatcher);
        BothTreesChanged();
      }
      return;
    }
    const bool wasAtRest = proxy->stage == STAGECOUNT;
    const btDbvtVolume before = proxy->leaf->volume;
    const btScalar bulletMargin = gDbvtMargin;  // Bullet reads it only here; physics runs on one thread
    gDbvtMargin = kLeafMargin;
    btDbvtBroadphase::setAabb(p, lo, hi, dispatcher);
    gDbvtMargin = bulletMargin;
    const btDbvtVolume& after = proxy->leaf->volume;
    if (wasAtRest || before.Mins() != after.Mins() || before.Maxs() != after.Maxs()) {
      changed.push_back(p);
      // The leaf moved within the moving tree, or into it from the resting one.
      if (wasAtRest) BothTreesChanged();
      else ++treeChanges[0];
    }
  }
  void Recheck(btBroadphaseProxy* proxy) { changed.push_back(proxy); }

  void Add(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
    m_paircache->addOverlappingPair(a, b);
  }
  struct QuietCount : btDbvt::ICollide {
    const StepBroadphase* broadphase;
    int met = 0;
    void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
      if (na != nb && !broadphase->IsLoud(static_cast<btDbvtProxy*>(na->data)) &&
          !broadphase->IsLoud(static_cast<btDbvtProxy*>(nb->data)))
        ++met;
    }
  };

  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    BothTreesChanged();  // Bullet's upkeep reshapes the trees and moves proxies between them
    std::sort(changed.begin(), changed.end(),
              [](const btBroadphaseProxy* a, const btBroadphaseProxy* b) { return a->m_uniqueId < b->m_uniqueId; });
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (classifiedListeners != GameObject::ListenersVersion()) {
      classifiedListeners = GameObject::ListenersVersion();
      Reclassifier all;
      all.broadphase = this;
      for (const btDbvt& set : m_sets)
        if (set.m_root) btDbvt::enumLeaves(set.m_root, all);
    } else {
      for (btBroadphaseProxy* p : changed) Reclassify(p);
    }
    const uint64_t inputs = (uint64_t{GameObject::ListenersVersion()} << 32) |
                            (Layers::Version() + uint64_t{GameObject::LayerChanges()});
    // When most of the recently moved proxies left their bounds again (a
    // volley of bullets in flight), one walk of both trees costs less than a
    // walk for each.
    const bool walkAll = inputs != filterInputs || 2 * changed.size() > static_cast<size_t>(m_sets[0].m_leaves);
    filterInputs = inputs;
    if (walkAll) {
      changed.clear();
      WalkAll(dispatcher);
      return;
    }
    flatMade[0] = flatMade[1] = false;
    bool marked = false;
    const auto add = [this](btDbvtProxy* a, btDbvtProxy* b) { Add(a, b); };
    for (btBroadphaseProxy* p : changed) {
      auto* proxy = static_cast<btDbvtProxy*>(p);
      btDbvtNode* leaf = proxy->leaf;
      // Two proxies at rest were never paired by the walk either.
      if (IsLoud(proxy)) {
        if (proxy->stage != STAGECOUNT) WalkLayers(1, proxy);
        WalkLayers(0, proxy);
        continue;
      }
      if (!marked) MarkLoud();
      marked = true;
      if (proxy->stage != STAGECOUNT) WalkLoud(m_sets[1].m_root, leaf, add);
      WalkLoud(m_sets[0].m_root, leaf, add);
    }
    changed.clear();
    // The rest of the step as Bullet does it (tree upkeep, proxies coming to
    // rest), with a clean-up that checks every pair, as after a full walk.
    m_newpairs = std::numeric_limits<int>::max();
    m_deferedcollide = false;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    m_deferedcollide = true;
  }

  // Bullet's step with its walk of both trees: tree upkeep and the proxies
  // of the stage that ends coming to rest by Bullet (with its clean-up held
  // back), then the walk, then the clean-up as Bullet makes it, looking at as
  // many pairs as the walk met, found or turned down.
  void WalkAll(btDispatcher* dispatcher) {
    const bool cleanup = m_needcleanup || m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT];
    const int cid = m_cid, cupdates = m_cupdates;
    m_newpairs = 0;
    m_cupdates = 0;
    m_deferedcollide = false;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    m_deferedcollide = true;
    m_cupdates = cupdates;
    m_cid = cid;

    MarkLoud();
    int met = 0;
    const auto add = [&](btDbvtProxy* a, btDbvtProxy* b) {
      if (a == b) return;
      ++met;
      Add(a, b);
    };
    WalkLoud(m_sets[0].m_root, m_sets[1].m_root, add);
    WalkLoud(m_sets[0].m_root, m_sets[0].m_root, add);
    btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    if (!cleanup || pairs.size() == 0) return;
    // The quiet pairs are counted only where they could make a difference.
    if (1 + met < pairs.size()) {
      QuietCount count;
      count.broadphase = this;
      m_sets[0].collideTTpersistentStack(m_sets[0].m_root, m_sets[1].m_root, count);
      m_sets[0].collideTTpersistentStack(m_sets[0].m_root, m_sets[0].m_root, count);
      met += count.met;
    }
    int ni = std::min(pairs.size(), std::max(1 + met, (pairs.size() * m_cupdates) / 100));
    for (int i = 0; i < ni; ++i) {
      btBroadphasePair& p = pairs[(m_cid + i) % pairs.size()];
      auto* pa = static_cast<btDbvtProxy*>(p.m_pProxy0);
      auto* pb = static_cast<btDbvtProxy*>(p.m_pProxy1);
      if (!Intersect(pa->leaf->volume, pb->leaf->volume)) {
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        m_paircache->removeOverlappingPair(pa, pb, dispatcher);
        --ni;
        --i;
      }
    }
    m_cid = pairs.size() > 0 ? (m_cid + ni) % pairs.size() : 0;
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  // Bullet's default pools hold 4,096 contact manifolds and algorithms, built
  // at every scene load; an arena's fight keeps a few dozen. Beyond the pool
  // Bullet takes blocks from its allocator, which recycles them.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  StepBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::BulletWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerPairFilter filter;

  struct ColliderSlot {
    Collider* collider = nullptr;
    uint32_t generation = 0;
    uint64_t joined = 0;  // when the collider came into this world; see QueryOrder
  };
  std::vector<ColliderSlot> colliders;
  uint64_t joins = 0;
  std::vector<int> freeSlots;
  std::vector<Rigidbody*> bodies;
  std::vector<CharacterJoint*> joints;

  // A touching pair, keyed by both colliders' slots and generations so that
  // a collider that was rebuilt or replaced starts its contacts afresh.
  struct Pair {
    int slotA, slotB;
    uint32_t genA, genB;
    bool trigger;
    const btPersistentManifold* manifold;
    bool aIsBody0;
    bool operator<(const Pair& o) const {
      if (slotA != o.slotA) return slotA < o.slotA;
      if (slotB != o.slotB) return slotB < o.slotB;
      if (genA != o.genA) return genA < o.genA;
      return genB < o.genB;
    }
    bool SameAs(const Pair& o) const {
      return slotA == o.slotA && slotB == o.slotB && genA == o.genA && genB == o.genB;
    }
  };
  std::vector<Pair> current, previous;
  struct ContactEvent {
    Pair pair;
    bool enter;
  };
  std::vector<ContactEvent> events;

  // Collider lists of Register and Unregister of bodies, reused.
  std::vector<Collider*> colliderScratch;
  std::vector<btBroadphaseProxy*> proxyScratch;
  // Query scratch, reused so that queries do not allocate.
  btAlignedObjectArray<const btDbvtNode*> dbvtStack;
  btCollisionObject queryObject;
  btCollisionObject childObject;
  btSphereShape querySphere{1};
  btBoxShape queryBox{btVector3(1, 1, 1)};
  std::vector<RaycastHit> sweepHits;

  uint64_t syncedChangeCount = ~0ull;
  // The last partial sync: the change count it left and the layers it covered.
  uint64_t partlySyncedChangeCount = ~0ull;
  LayerMask partlySyncedLayers;

  // What SyncTransforms looks at: the bodies and colliders that are not
  // parked carry a watch on their transforms, and a sync visits only those
  // that were told of a move (and those that follow something, which move
  // untold), in registration order. The watches are hung again after
  // anything parks, comes back, joins or leaves.
  std::vector<detail::SyncWatch*> moved, draining, polled;
  std::vector<Rigidbody*> syncBodies;
  std::vector<Collider*> syncColliders;
  bool liveChanged = true;
  uint32_t membership = 0;  // keys the pair filter's traits
  // Something parked, came back, joined or left.
  void MembershipChanged() {
    liveChanged = true;
    ++membership;
  }

  void Attach(detail::SyncWatch& w, Transform& t, uint32_t order) {
    w.order = order;
    if (w.on == &t) return;
    Detach(w);
    w.queue = &moved;
    t.AddWatch(&w);
    w.Moved();  // looked at once, in case it moved while nobody watched
  }
  void Detach(detail::SyncWatch& w) {
    if (w.on) w.on->RemoveWatch(&w);
    w.queue = nullptr;
    if (w.queued) {
      if (auto it = std::find(moved.begin(), moved.end(), &w); it != moved.end()) moved.erase(it);
      else waiting.erase(std::find(waiting.begin(), waiting.end(), &w));
    }
    if (w.polled) polled.erase(std::find(polled.begin(), polled.end(), &w));
    w.queued = w.polled = false;
  }
  void RefreshLive() {
    if (!liveChanged) return;
    liveChanged = false;
    uint32_t order = 0;
    for (Rigidbody* rb : bodies) {
      detail::SyncWatch& w = rb->_bullet->watch;
      w.body = rb;
      if (rb->_parked) Detach(w);
      else Attach(w, rb->GetTransform(), order++);
    }
    order = 0;
    for (const ColliderSlot& slot : colliders) {
      Collider* c = slot.collider;
      if (!c) continue;
      detail::SyncWatch& w = c->_bullet->watch;
      w.collider = c;
      if (c->_parked) Detach(w);
      else Attach(w, c->GetTransform(), order++);
    }
  }

  // A parked object's bounds go far out of the way, each to a point of its
  // own: left where it stood, a crowd's waiting ragdolls kept the
  // broadphase walking their overlaps with each other and their owners on
  // every step. Coming back, it is measured again where it stands.
  void Stow(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    const btVector3 at = broadphase.NextStowPoint();
    broadphase.setAabb(proxy, at, at, &dispatcher);
  }

  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    filter.membership = &membership;
    broadphase.filter = &filter;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    // A moved proxy only updates its tree; new pairs are found once per step
    // for all of them. Finding them at every move cost each query that synced
    // a crowd's capsules a tree-against-tree walk per capsule.
    broadphase.m_deferedcollide = true;
    // Bounds are brought up to date where poses change: by Bullet for the
    // dynamic bodies it moves, by SyncTransforms for what the scene moves.
    // Recomputing every object's each step only re-measured floors, walls
    // and the ragdolls waiting in a crowd.
    world.setForceUpdateAllAabbs(false);
    queryObject.setUserIndex(kQueryObject);
    childObject.setUserIndex(kQueryObject);
    dbvtStack.reserve(128);
  }

  // Moves on whenever an object's layer, the world's members or a body's
  // colliders may have changed: what a watch stands for is then measured again.
  uint32_t childrenChanges = 0;
  uint32_t LayersKey() const { return GameObject::LayerChanges() + membership + childrenChanges; }
  // Whether a query of these layers could meet what a watch stands for: a
  // collider of them, or a body with one among its colliders.
  bool Meets(detail::SyncWatch& w, LayerMask layers) const {
    if (const uint32_t key = LayersKey(); w.layersKey != key) {
      w.layersKey = key;
      w.layers = 0;
      const Rigidbody* rb = w.body;
      if (!rb && w.collider) {
        if (w.collider->_childIndex < 0 || !w.collider->_body) w.layers = LayerMask::Of(w.collider->GetGameObject().Layer()).bits;
        else rb = w.collider->_body;
      }
      if (rb)
        for (const Collider* c : rb->_colliders) w.layers |= LayerMask::Of(c->GetGameObject().Layer()).bits;
      else if (!w.collider) w.layers = ~0u;
    }
    return (w.layers & layers.bits) != 0;
  }
  // What partial syncs left queued: none of it meets waitingLayers, as of
  // waitingKey.
  std::vector<detail::SyncWatch*> waiting;
  LayerMask waitingLayers;
  uint32_t waitingKey = 0;

  static const btCompoundShape* CompoundOf(const Rigidbody& rb) { return rb._bullet->compound.get(); }
  static btTransform ShapeOffsetOf(const Rigidbody& rb) { return ToBt(rb._shapeOffsetPosition, rb._shapeOffsetRotation); }

  // The body a collider moves with: the nearest simulated one on its object or above.
  static Rigidbody* FindBody(Collider& c);
  void RemoveChild(Collider& c);
  // A parked object's pairs go; one back in the world finds its pairs afresh.
  void DropPairs(btCollisionObject& o);
  void RefindPairs(btCollisionObject& o);
  void AddChild(Collider& c, Rigidbody& rb);

  // Multi-hit queries report their colliders in the order those came into
  // the world, not in the order the broadphase's trees yield them: the
  // trees' shape follows every move, park and regrouping of leaves, and game
  // code takes the first hits, so anything that reshaped the trees would
  // otherwise change who gets hit.
  uint64_t QueryOrder(const Collider* c) const { return colliders[c->_slot].joined; }
  void SortForQuery(std::vector<Collider*>& found) const {
    std::sort(found.begin(), found.end(),
              [&](const Collider* a, const Collider* b) { return QueryOrder(a) < QueryOrder(b); });
  }
  // Nearest first, ties in query order.
  void SortForQuery(std::vector<RaycastHit>& hits) const {
    std::sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
      if (a.distance != b.distance) return a.distance < b.distance;
      return QueryOrder(a.collider) < QueryOrder(b.collider);
    });
  }

  bool Valid(int slot, uint32_t gen) const {
    return slot >= 0 && slot < static_cast<int>(colliders.size()) && colliders[slot].generation == gen &&
           colliders[slot].collider;
  }
};

// At load time, before any Bullet object of the process is made.
[[maybe_unused]] static const bool kBulletOnBlockPool = detail::UseBlockPoolForBullet();

PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(&scene), _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components outlive this system only during scene teardown; leave them detached.
  for (CharacterJoint* j : _impl->joints) j->Detach();
  // Bodies leave Bullet first: one may point straight at a collider's shape.
  for (Rigidbody* rb : _impl->bodies) _impl->world.removeRigidBody(rb->_bullet->body.get());
  for (auto& s : _impl->colliders)
    if (s.collider) {
      if (s.collider->_bullet->object) _impl->world.removeCollisionObject(s.collider->_bullet->object.get());
      s.collider->_bullet->object.reset();
      s.collider->_bullet->shape.reset();
      s.collider->_world = nullptr;
      s.collider->_body = nullptr;
      s.collider->_slot = -1;
    }
  for (Rigidbody* rb : _impl->bodies) {
    rb->_bullet->body.reset();
    rb->_bullet->compound.reset();
    rb->_colliders.clear();
    rb->_world = nullptr;
  }
}

detail::BulletWorld& PhysicsWorld::Bullet() { return _impl->world; }

Vec3 PhysicsWorld::Gravity() const { return FromBt(_impl->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  _impl->world.setGravity(ToBt(g));
  for (Rigidbody* rb : _impl->bodies)
    if (!rb->_useGravity) rb->_bullet->body->setGravity(btVector3(0, 0, 0));
}

size_t PhysicsWorld::TouchingPairCount() const { return _impl->previous.size(); }

// ---- registration -------------------------------------------------------

namespace {

btTransform LocalPoseInBody(const Rigidbody& rb, Vec3 p, Quat q) {
  const Transform& bt = rb.GetTransform();
  Quat inv = glm::inverse(bt.Rotation());
  return ToBt(inv * (p - bt.Position()), inv * q);
}

// Visits the broadphase proxies whose bounds overlap a box, with a
// caller-owned stack (the library's own tree queries allocate one per call).
struct ProxyVisitor : btDbvt::ICollide {
  std::vector<btBroadphaseProxy*>* out;
  void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

Rigidbody* PhysicsWorld::Impl::FindBody(Collider& c) {
  for (Transform* t = &c.GetTransform(); t; t = t->Parent()) {
    if (auto* rb = t->GetGameObject().GetComponent<Rigidbody>()) {
      if (rb->IsSimulated()) return rb;
      // Parked and switched back on with this collider, its own enable step still to come.
      if (rb->_bullet->body && rb->_parked && rb->Enabled() && rb->GetGameObject().ActiveInHierarchy()) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::DropPairs(btCollisionObject& o) {
  if (btBroadphaseProxy* proxy = o.getBroadphaseHandle())
    world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
}

void PhysicsWorld::RefindPairs(Rigidbody& rb) { _impl->RefindPairs(*rb._bullet->body); }

void PhysicsWorld::Impl::RefindPairs(btCollisionObject& o) {
  Impl& m = *this;
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  m.broadphase.Reclassify(proxy);  // a kinematic switch, or back from parking
  btOverlappingPairCache& cache = *m.world.getPairCache();
  cache.removeOverlappingPairsContainingProxy(proxy, &m.dispatcher);
  m.proxyScratch.clear();
  ProxyVisitor visitor;
  visitor.out = &m.proxyScratch;
  const btDbvtVolume volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
  m.broadphase.m_sets[0].collideTVNoStackAlloc(m.broadphase.m_sets[0].m_root, volume, m.dbvtStack, visitor);
  m.broadphase.m_sets[1].collideTVNoStackAlloc(m.broadphase.m_sets[1].m_root, volume, m.dbvtStack, visitor);
  for (btBroadphaseProxy* other : m.proxyScratch)
    if (other != proxy) cache.addOverlappingPair(proxy, other);  // the pair filter decides
}

// Pulls a solid collider out of its body's compound, keeping its shape.
void PhysicsWorld::Impl::RemoveChild(Collider& c) {
  Rigidbody& rb = *c._body;
  const int last = rb._bullet->compound->getNumChildShapes() - 1;
  rb._bullet->compound->removeChildShapeByIndex(c._childIndex);  // moves the last child into the hole
  if (c._childIndex != last) {
    rb._colliders[c._childIndex] = rb._colliders[last];
    rb._colliders[c._childIndex]->_childIndex = c._childIndex;
  }
  rb._colliders.pop_back();
  ++childrenChanges;
  rb._bullet->compound->recalculateLocalAabb();
  c._childIndex = -1;
}

void PhysicsWorld::Impl::AddChild(Collider& c, Rigidbody& rb) {
  Vec3 p;
  Quat q;
  c.WorldPose(p, q);
  c._childIndex = rb._bullet->compound->getNumChildShapes();
  rb._bullet->compound->addChildShape(LocalPoseInBody(rb, p, q), c._bullet->shape.get());
  rb._colliders.push_back(&c);
  ++childrenChanges;
  c._seenVersion = c.GetTransform().Version();
}

void PhysicsWorld::BodyChildrenChanged(Rigidbody& rb) {
  PickBodyShape(rb);  // at once, also when parked: the body may point at a shape about to go
  _impl->world.updateSingleAabb(rb._bullet->body.get());
  // What the body listens for may have changed with its children.
  if (btBroadphaseProxy* proxy = rb._bullet->body->getBroadphaseHandle()) _impl->broadphase.Recheck(proxy);
  rb.ApplyMassAndFlags();
}

void PhysicsWorld::Register(Collider& c) {
  _impl->MembershipChanged();
  if (c._world == this) {
    if (c._parked && c.IsActiveAndEnabled()) Unpark(c);
    return;
  }
  if (c._world) return;
  Impl& m = *_impl;
  int slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<int>(m.colliders.size());
    m.colliders.push_back({});
  }
  m.colliders[slot].collider = &c;
  m.colliders[slot].joined = ++m.joins;
  c._slot = slot;
  c._world = this;
  Refresh(c);
}

// Back the way it left when nothing it depends on changed while it was off
// (its body, its scale, its kind); rebuilt otherwise. The slot's generation
// moves on, so contacts start afresh: re-enabled inside a trigger, it
// enters again.
void PhysicsWorld::Unpark(Collider& c) {
  _impl->MembershipChanged();
  Impl& m = *_impl;
  Rigidbody* body = Impl::FindBody(c);
  const GameObject& go = c.GetGameObject();
  const bool same = c._bullet->shape && body == c._body && c.GetTransform().LossyScale() == c._builtScale &&
                    go.Layer() >= 0 && go.Layer() < Layers::kCount;
  if (same && c._bullet->object) {
    c._parked = false;
    m.colliders[c._slot].generation++;
    Vec3 p;
    Quat q;
    c.WorldPose(p, q);
    c._bullet->object->setWorldTransform(ToBt(p, q));
    c._bullet->object->setInterpolationWorldTransform(ToBt(p, q));
    c._bullet->object->forceActivationState(DISABLE_DEACTIVATION);
    c._seenVersion = c.GetTransform().Version();
    m.world.updateSingleAabb(c._bullet->object.get());
    _impl->RefindPairs(*c._bullet->object);
    return;
  }
  if (same && body && !c._isTrigger && c._childIndex < 0 && !(c.IsConcave() && !body->IsKinematic())) {
    c._parked = false;
    m.colliders[c._slot].generation++;
    m.AddChild(c, *body);
    BodyChildrenChanged(*body);
    return;
  }
  Refresh(c);
}

// Out of every pair and query until it comes back; its bounds are stowed.
void PhysicsWorld::Park(Collider& c) {
  _impl->MembershipChanged();
  if (c._world != this || c._parked) return;
  Impl& m = *_impl;
  c._parked = true;
  m.colliders[c._slot].generation++;  // its contacts end without a callback
  if (c._bullet->object) {
    _impl->DropPairs(*c._bullet->object);
    c._bullet->object->forceActivationState(DISABLE_SIMULATION);
    m.Stow(*c._bullet->object);
  }
  if (c._childIndex >= 0 && c._body && c._body->_bullet->compound) {
    Rigidbody& rb = *c._body;
    m.RemoveChild(c);
    BodyChildrenChanged(rb);
  }
}

void PhysicsWorld::Unregister(Collider& c) {
  _impl->MembershipChanged();
  _impl->Detach(c._bullet->watch);
  if (c._world != this) return;
  Impl& m = *_impl;
  Refresh(c);  // no longer enabled: this only takes the collider out
  c._body = nullptr;
  m.colliders[c._slot].collider = nullptr;
  m.colliders[c._slot].generation++;
  m.freeSlots.push_back(c._slot);
  c._slot = -1;
  c._world = nullptr;
}

// Takes the collider out of Bullet, then puts it back as its current state
// says: a child of its body's compound, or an object of its own (static
// colliders and triggers). The slot's generation changes, so its contacts
// end silently and start again if it still touches.
void PhysicsWorld::Refresh(Collider& c) {
  _impl->MembershipChanged();
  if (c._world != this) return;
  Impl& m = *_impl;
  const bool registered = m.colliders[c._slot].collider == &c && c.IsActiveAndEnabled();

  if (c._bullet->object) {
    m.world.removeCollisionObject(c._bullet->object.get());
    c._bullet->object.reset();
  }
  if (c._childIndex >= 0 && c._body && c._body->_bullet->compound) {
    Rigidbody& rb = *c._body;
    m.RemoveChild(c);
    BodyChildrenChanged(rb);  // before the shape below goes
  } else if (c._childIndex >= 0) {
    // The body went away first and took the compound with it.
  }
  c._childIndex = -1;
  c._bullet->shape.reset();
  c._parked = !registered;
  m.colliders[c._slot].generation++;
  if (!registered) return;

  const GameObject& go = c.GetGameObject();
  if (go.Layer() < 0 || go.Layer() >= Layers::kCount) {
    Log::Error("Collider on '" + ObjectPath(go) + "': layer " + std::to_string(go.Layer()) +
               " is not one of the 32 layers; the collider is left out of physics");
    return;
  }
  c._body = Impl::FindBody(c);
  const Vec3 scale = c.GetTransform().LossyScale();
  std::string error;
  if (!c.MakeShape(scale, *c._bullet, error)) c._bullet->shape.reset();
  c._builtScale = scale;
  c._seenVersion = c.GetTransform().Version();
  if (!c._bullet->shape) {
    Log::Error("Collider on '" + ObjectPath(go) + "': " + error + "; the collider is left out of physics");
    return;
  }
  c._bullet->shape->setUserPointer(&c);
  Vec3 p;
  Quat q;
  c.WorldPose(p, q);
  if (c._body && !c._isTrigger && c.IsConcave() && !c._body->IsKinematic()) {
    Log::Error("MeshCollider on '" + ObjectPath(go) +
               "': a triangle mesh cannot move with a dynamic body; it is left out of physics");
    c._bullet->shape.reset();
    return;
  }
  if (c._body && !c._isTrigger) {
    Rigidbody& rb = *c._body;
    m.AddChild(c, rb);
    BodyChildrenChanged(rb);
    return;
  }
  c._bullet->object = std::make_unique<btCollisionObject>();
  c._bullet->object->setCollisionShape(c._bullet->shape.get());
  c._bullet->object->setWorldTransform(ToBt(p, q));
  c._bullet->object->setUserPointer(&c);
  c._bullet->object->setUserIndex(kColliderObject);
  c._bullet->object->setFriction(c._friction);
  c._bullet->object->setRestitution(c._bounciness);
  int flags = c._body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c._bullet->object->setCollisionFlags(flags);
  // Triggers must keep testing while the bodies around them sleep.
  c._bullet->object->forceActivationState(DISABLE_DEACTIVATION);
  m.world.addCollisionObject(c._bullet->object.get(), -1, -1);
}

// A body with a single solid collider collides with that collider's shape
// itself rather than through a compound of one child: Bullet's compound
// algorithms allocate each time a pair starts or ends, and pairs come and go
// every frame among moving bodies. A collider at the body's origin needs
// nothing more. An offset collider needs the Bullet body moved onto the
// collider's pose, which only a kinematic body can afford: a dynamic body
// would then turn about the collider's centre instead of its own origin.
// The compound stays the body's list of children either way, and the mass
// still comes from it. Switching shapes drops the body's pairs: their
// algorithms are made for one shape type.
void PhysicsWorld::PickBodyShape(Rigidbody& rb) {
  btCollisionShape* shape = rb._bullet->compound.get();
  btTransform offset = btTransform::getIdentity();
  if (rb._colliders.size() == 1) {
    const Collider& c = *rb._colliders[0];
    if (&c.GetTransform() == &rb.GetTransform() && c._center == Vec3(0)) {
      shape = c._bullet->shape.get();
    } else if (rb._isKinematic) {
      shape = c._bullet->shape.get();
      offset = rb._bullet->compound->getChildTransform(0);
    }
  }
  btRigidBody& body = *rb._bullet->body;
  const Vec3 offsetPosition = FromBt(offset.getOrigin());
  const Quat offsetRotation = FromBt(offset.getRotation());
  const bool moved = offsetPosition != rb._shapeOffsetPosition || offsetRotation != rb._shapeOffsetRotation;
  const bool reshaped = body.getCollisionShape() != shape;
  if (!moved && !reshaped) return;
  if (moved) {
    const btTransform origin =
        body.getWorldTransform() * ToBt(rb._shapeOffsetPosition, rb._shapeOffsetRotation).inverse();
    rb._shapeOffsetPosition = offsetPosition;
    rb._shapeOffsetRotation = offsetRotation;
    const btTransform pose = origin * offset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Joint frames are kept in the Bullet body's frame.
    for (CharacterJoint* j : _impl->joints) j->ForgetBody(rb);
  }
  if (reshaped) body.setCollisionShape(shape);
  if (body.getBroadphaseHandle()) {
    _impl->world.updateSingleAabb(&body);
    // Pair algorithms are made for one shape type.
    if (reshaped && !rb._parked) _impl->RefindPairs(body);
  }
}

void PhysicsWorld::Register(Rigidbody& rb) {
  _impl->MembershipChanged();
  if (rb._world == this) {
    if (rb._parked && rb.IsActiveAndEnabled()) Unpark(rb);
    return;
  }
  if (rb._world) return;
  Impl& m = *_impl;
  rb._world = this;
  rb._bullet->compound = std::make_unique<btCompoundShape>(false);
  const Transform& t = rb.GetTransform();
  btRigidBody::btRigidBodyConstructionInfo info(rb._mass, nullptr, rb._bullet->compound.get());
  info.m_startWorldTransform = ToBt(t.Position(), t.Rotation());
  rb._bullet->body = std::make_unique<btRigidBody>(info);
  rb._bullet->body->setUserPointer(&rb);
  rb._bullet->body->setUserIndex(kBodyObject);
  rb._seenVersion = t.Version();
  m.bodies.push_back(&rb);
  m.world.addRigidBody(rb._bullet->body.get(), -1, -1);
  rb.ApplyMassAndFlags();
  AdoptColliders(rb);
}

// Colliders already in the world below this body now belong to it. The
// list is borrowed from the world, so a body switched on and off all the
// time (a pooled bullet) costs no allocation; a nested call makes its own.
void PhysicsWorld::AdoptColliders(Rigidbody& rb) {
  Impl& m = *_impl;
  std::vector<Collider*> below;
  below.swap(m.colliderScratch);
  below.clear();
  rb.GetGameObject().GetComponentsInChildren<Collider>(below);
  for (Collider* c : below)
    if (c->_world == this && !c->_parked && Impl::FindBody(*c) != c->_body) Refresh(*c);
  below.clear();
  m.colliderScratch.swap(below);
  for (CharacterJoint* j : m.joints) j->MarkDirty();
}

// At rest where its transform stands, with the settings it has now.
void PhysicsWorld::Unpark(Rigidbody& rb) {
  _impl->MembershipChanged();
  Impl& m = *_impl;
  rb._parked = false;
  btRigidBody& body = *rb._bullet->body;
  const Transform& t = rb.GetTransform();
  const btTransform pose = ToBt(t.Position(), t.Rotation()) * ToBt(rb._shapeOffsetPosition, rb._shapeOffsetRotation);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  rb._seenVersion = t.Version();
  rb.ApplyMassAndFlags();  // also brings the simulation back (activation state)
  m.world.updateSingleAabb(&body);
  _impl->RefindPairs(body);
  AdoptColliders(rb);
}

// Out of the simulation, every pair and query, still and without velocity.
// When only the body was switched off (its object stays active), its
// colliders fall back to the next body up or become static; when its object
// went inactive they are being switched off with it and park themselves.
void PhysicsWorld::Park(Rigidbody& rb) {
  _impl->MembershipChanged();
  if (rb._world != this || rb._parked) return;
  Impl& m = *_impl;
  for (CharacterJoint* j : m.joints) j->ForgetBody(rb);
  btRigidBody& body = *rb._bullet->body;
  _impl->DropPairs(body);
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.forceActivationState(DISABLE_SIMULATION);
  m.Stow(body);
  rb._parked = true;
  if (!rb.GetGameObject().ActiveInHierarchy()) return;
  std::vector<Collider*> attached;
  attached.swap(m.colliderScratch);
  attached.assign(rb._colliders.begin(), rb._colliders.end());
  for (auto& s : m.colliders)
    if (s.collider && s.collider->_body == &rb && s.collider->_childIndex < 0 && !s.collider->_parked)
      attached.push_back(s.collider);
  for (Collider* c : attached) Refresh(*c);
  attached.clear();
  m.colliderScratch.swap(attached);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
  _impl->MembershipChanged();
  _impl->Detach(rb._bullet->watch);
  if (rb._world != this) return;
  Impl& m = *_impl;
  for (CharacterJoint* j : m.joints) j->ForgetBody(rb);
  m.world.removeRigidBody(rb._bullet->body.get());
  m.bodies.erase(std::find(m.bodies.begin(), m.bodies.end(), &rb));
  std::vector<Collider*> attached;
  attached.swap(m.colliderScratch);
  attached.assign(rb._colliders.begin(), rb._colliders.end());
  for (auto& s : m.colliders)
    if (s.collider && s.collider->_body == &rb && s.collider->_childIndex < 0) attached.push_back(s.collider);
  for (Collider* c : attached) {
    c->_childIndex = -1;
    c->_body = nullptr;
  }
  rb._colliders.clear();
  ++m.childrenChanges;
  rb._bullet->body.reset();
  rb._bullet->compound.reset();
  rb._world = nullptr;
  rb._parked = false;
  // Without the body they fall back to the next body up, or become static.
  for (Collider* c : attached) Refresh(*c);
  attached.clear();
  m.colliderScratch.swap(attached);
}

void PhysicsWorld::Register(CharacterJoint& j) {
  _impl->joints.push_back(&j);
  j.MarkDirty();
}

void PhysicsWorld::Unregister(CharacterJoint& j) {
  auto& v = _impl->joints;
  j.Detach();
  v.erase(std::remove(v.begin(), v.end(), &j), v.end());
}

void PhysicsWorld::Refresh(CharacterJoint& j) { j.MarkDirty(); }

// ---- stepping -------------------------------------------------------------

void PhysicsWorld::SyncTransforms() { SyncTransforms(LayerMask::All()); }

void PhysicsWorld::SyncTransforms(LayerMask layers) {
  Impl& m = *_impl;
  const uint64_t changes = Transform::ChangeCount();
  if (m.syncedChangeCount == changes) return;
  const bool all = layers == LayerMask::All();
  if (!all && m.partlySyncedChangeCount == changes && m.waitingKey == m.LayersKey() &&
      (layers.bits & ~m.partlySyncedLayers.bits) == 0)
    return;
  m.RefreshLive();
  // What moved, as bodies (a collider of a body's compound stands for its
  // body) and colliders of their own, each once and in registration order.
  // A partial sync takes what the layers can meet and leaves the rest
  // queued, in the order they came.
  if (all) {
    m.draining.swap(m.moved);
    m.draining.insert(m.draining.end(), m.waiting.begin(), m.waiting.end());
    m.waiting.clear();
  } else {
    // Only what came since the last partial sync, unless these layers
    // reach further than that one's or some layer changed meanwhile.
    const uint32_t key = m.LayersKey();
    if ((layers.bits & ~m.waitingLayers.bits) != 0 || m.waitingKey != key) {
      size_t kept = 0;
      for (detail::SyncWatch* w : m.waiting) {
        if (m.Meets(*w, layers)) m.draining.push_back(w);
        else m.waiting[kept++] = w;
      }
      m.waiting.resize(kept);
    }
    for (detail::SyncWatch* w : m.moved) {
      if (m.Meets(*w, layers)) m.draining.push_back(w);
      else m.waiting.push_back(w);
    }
    m.moved.clear();
    m.waitingLayers = layers;
    m.waitingKey = key;
  }
  for (detail::SyncWatch* w : m.draining) w->queued = false;
  // A follower whose version stands where the last sync left it has not
  // moved, nor has anything above it or that it follows: there is nothing
  // to place or measure. Queries sync many times a frame, and a crowd's
  // weapons and hands follow bones.
  for (detail::SyncWatch* w : m.polled)
    if (w->on && (all || m.Meets(*w, layers)) && w->on->Version() != w->polledAt) m.draining.push_back(w);
  m.syncBodies.clear();
  m.syncColliders.clear();
  for (detail::SyncWatch* w : m.draining) {
    if (!w->on) continue;
    (void)w->on->LocalToWorld();  // clean again, so the next move above it is told
    if (w->on->FollowsSomething() && !w->polled) {
      w->polled = true;
      m.polled.push_back(w);
    }
    if (w->polled) w->polledAt = w->on->Version();
    if (w->body) {
      m.syncBodies.push_back(w->body);
    } else if (Collider* c = w->collider; c->_childIndex >= 0 && c->_body) {
      m.syncBodies.push_back(c->_body);
    } else {
      m.syncColliders.push_back(c);
    }
  }
  m.draining.clear();
  const auto byOrder = [](const auto* a, const auto* b) { return a->_bullet->watch.order < b->_bullet->watch.order; };
  std::sort(m.syncBodies.begin(), m.syncBodies.end(), byOrder);
  m.syncBodies.erase(std::unique(m.syncBodies.begin(), m.syncBodies.end()), m.syncBodies.end());
  std::sort(m.syncColliders.begin(), m.syncColliders.end(), byOrder);
  m.syncColliders.erase(std::unique(m.syncColliders.begin(), m.syncColliders.end()), m.syncColliders.end());

  for (Rigidbody* rb : m.syncBodies) {
    if (rb->_parked || !rb->_bullet->body) continue;  // placed when it comes back
    const Transform& t = rb->GetTransform();
    // Versions are summed up the hierarchy: worked out once each.
    if (const uint32_t version = t.Version(); version != rb->_seenVersion) {
      rb->_seenVersion = version;
      btTransform pose = ToBt(t.Position(), t.Rotation()) * ToBt(rb->_shapeOffsetPosition, rb->_shapeOffsetRotation);
      rb->_bullet->body->setWorldTransform(pose);
      if (!rb->_isKinematic) {
        // A dynamic body whose transform was written is teleported.
        rb->_bullet->body->setInterpolationWorldTransform(pose);
        rb->_bullet->body->activate(true);
      }
      m.world.updateSingleAabb(rb->_bullet->body.get());
    }
    bool childMoved = false;
    for (Collider* c : rb->_colliders) {
      const Transform& ct = c->GetTransform();
      const uint32_t version = ct.Version();
      if (version == c->_seenVersion) continue;
      c->_seenVersion = version;
      if (ct.LossyScale() != c->_builtScale) {
        Refresh(*c);
        childMoved = true;
        rb->_bullet->watch.Moved();
        break;  // the child list changed under us; the next sync sees the rest
      }
      Vec3 p;
      Quat q;
      c->WorldPose(p, q);
      rb->_bullet->compound->updateChildTransform(c->_childIndex, LocalPoseInBody(*rb, p, q), false);
      childMoved = true;
    }
    if (childMoved) {
      rb->_bullet->compound->recalculateLocalAabb();
      PickBodyShape(*rb);  // an offset collider may carry the body with it
      m.world.updateSingleAabb(rb->_bullet->body.get());
    }
  }
  for (Collider* c : m.syncColliders) {
    if (!c->_bullet->object || c->_parked || c->_world != this) continue;
    const Transform& t = c->GetTransform();
    const uint32_t version = t.Version();
    if (version == c->_seenVersion) continue;
    c->_seenVersion = version;
    if (t.LossyScale() != c->_builtScale) {
      Refresh(*c);
      continue;
    }
    Vec3 p;
    Quat q;
    c->WorldPose(p, q);
    c->_bullet->object->setWorldTransform(ToBt(p, q));
    m.world.updateSingleAabb(c->_bullet->object.get());
  }
  if (all) {
    m.syncedChangeCount = Transform::ChangeCount();
  } else {
    m.partlySyncedChangeCount = Transform::ChangeCount();
    m.partlySyncedLayers = layers;
  }
}

void PhysicsWorld::Run(Phase phase, float dt) {
  if (phase == Phase::Fixed) Step(dt);
}

namespace {

Collision MakeCollision(const Collider& self, Collider& other, const btPersistentManifold* mf, bool selfIsBody0) {
  Collision col;
  col.collider = &other;
  col.rigidbody = other.AttachedRigidbody();
  col.gameObject = &other.GetGameObject();
  col.transform = &other.GetTransform();
  Vec3 vSelf = self.AttachedRigidbody() ? self.AttachedRigidbody()->Velocity() : Vec3(0);
  Vec3 vOther = col.rigidbody ? col.rigidbody->Velocity() : Vec3(0);
  col.relativeVelocity = vOther - vSelf;
  if (!mf) return col;
  col.contactCount = std::min(mf->getNumContacts(), Collision::kMaxContacts);
  for (int i = 0; i < col.contactCount; ++i) {
    const btManifoldPoint& pt = mf->getContactPoint(i);
    // Bullet's normal points from body 1 toward body 0.
    Vec3 n = FromBt(pt.m_normalWorldOnB);
    col.contacts[i].normal = selfIsBody0 ? n : -n;
    col.contacts[i].point = FromBt(selfIsBody0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
    col.contacts[i].separation = pt.getDistance();
  }
  return col;
}

template <class Fn>
void ForEachEnabled(GameObject& go, Fn&& fn) {
  // By index: a handler may add components.
  for (size_t i = 0; i < go.Components().size(); ++i) {
    Component* comp = go.Components()[i].get();
    if (comp->IsActiveAndEnabled()) fn(*comp);
  }
}

}  // namespace

void PhysicsWorld::Step(float dt) {
  Impl& m = *_impl;
  SyncTransforms();
  for (CharacterJoint* j : m.joints) j->Build();
  m.world.stepSimulation(dt, 0, dt);
  ++_steps;

  for (Rigidbody* rb : m.bodies) {
    if (rb->_parked || rb->_isKinematic || !rb->_bullet->body->isActive()) continue;
    Vec3 p;
    Quat q;
    rb->OriginPose(p, q);
    Transform& t = rb->GetTransform();
    t.SetPositionAndRotation(p, q);
    rb->_seenVersion = t.Version();
    for (Collider* c : rb->_colliders) c->_seenVersion = c->GetTransform().Version();
  }
  SyncTransforms();  // triggers riding on dynamic bodies

  // Touching pairs of this step.
  m.current.clear();
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* mf = m.dispatcher.getManifoldByIndexInternal(i);
    if (mf->getNumContacts() == 0) continue;
    const btManifoldPoint& pt = mf->getContactPoint(0);
    Collider* a = ColliderOf(mf->getBody0(), pt.m_index0);
    Collider* b = ColliderOf(mf->getBody1(), pt.m_index1);
    if (!a || !b || a == b || a->_slot < 0 || b->_slot < 0) continue;
    bool aIsBody0 = true;
    if (a->_slot > b->_slot) {
      std::swap(a, b);
      aIsBody0 = false;
    }
    m.current.push_back({a->_slot, b->_slot, m.colliders[a->_slot].generation, m.colliders[b->_slot].generation,
                         a->_isTrigger || b->_isTrigger, mf, aIsBody0});
  }
  std::sort(m.current.begin(), m.current.end());
  m.current.erase(std::unique(m.current.begin(), m.current.end(),
                              [](const Impl::Pair& x, const Impl::Pair& y) { return x.SameAs(y); }),
                  m.current.end());

  // Compare with the previous step.
  m.events.clear();
  size_t i = 0, k = 0;
  while (i < m.current.size() || k < m.previous.size()) {
    if (k == m.previous.size() || (i < m.current.size() && m.current[i] < m.previous[k])) {
      m.events.push_back({m.current[i++], true});
    } else if (i == m.current.size() || m.previous[k] < m.current[i]) {
      const Impl::Pair& gone = m.previous[k++];
      // Pairs whose collider was disabled or rebuilt end without a callback.
      if (m.Valid(gone.slotA, gone.genA) && m.Valid(gone.slotB, gone.genB)) m.events.push_back({gone, false});
    } else {
      ++i;
      ++k;
    }
  }
  std::swap(m.current, m.previous);

  for (size_t e = 0; e < m.events.size(); ++e) {
    const Impl::ContactEvent ev = m.events[e];
    const Impl::Pair& p = ev.pair;
    auto valid = [&] { return m.Valid(p.slotA, p.genA) && m.Valid(p.slotB, p.genB); };
    for (int side = 0; side < 2; ++side) {
      if (!valid()) break;
      Collider& self = *m.colliders[side == 0 ? p.slotA : p.slotB].collider;
      Collider& other = *m.colliders[side == 0 ? p.slotB : p.slotA].collider;
      GameObject* targets[2] = {&self.GetGameObject(), nullptr};
      if (self.AttachedRigidbody() && &self.AttachedRigidbody()->GetGameObject() != targets[0])
        targets[1] = &self.AttachedRigidbody()->GetGameObject();
      Collision col;
      if (!p.trigger) {
        // Manifolds are only trusted on enter: on exit Bullet may have freed them.
        bool selfIsBody0 = (side == 0) == p.aIsBody0;
        col = MakeCollision(self, other, ev.enter ? p.manifold : nullptr, selfIsBody0);
      }
      for (GameObject* go : targets) {
        if (!go || !valid()) continue;
        ForEachEnabled(*go, [&](Component& comp) {
          if (!valid()) return;
          if (p.trigger) {
            if (ev.enter) comp.OnTriggerEnter(other);
            else comp.OnTriggerExit(other);
          } else {
            if (ev.enter) comp.OnCollisionEnter(col);
            else comp.OnCollisionExit(col);
          }
        });
      }
    }
  }
}

// ---- queries --------------------------------------------------------------

namespace {

// Whether a query's shape is worth testing against an object: a collider
// that passes the mask, or a body one of whose colliders does (an enemy's
// capsule is no wall to a line of sight).
bool MayAnswer(const btCollisionObject* o, LayerMask mask, bool triggers) {
  if (IsParked(o)) return false;
  if (o->getUserIndex() == kColliderObject) return Passes(ColliderOf(o, -1), mask, triggers);
  if (o->getUserIndex() != kBodyObject) return false;
  for (const Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->SolidColliders())
    if (Passes(c, mask, triggers)) return true;
  return false;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool triggers = true;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return MayAnswer(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOf(r.m_collisionObject, part);
    if (!Passes(c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorld ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Rays and round shapes. Bullet tests a ray against a sphere or a capsule
// by its general convex cast, which closes in on the surface through the
// shape's support points: a dozen steps of a simplex solver for every shape
// whose bounds the ray crosses, and in a crowd most of those the ray passes
// by or meets only behind a nearer hit. The exact entry of the ray into the
// shape grown by kRayReach tells those apart, and only the rest are cast, so
// the answers stay Bullet's own: against round shapes its cast counts a ray
// passing within a hundredth of a unit of the surface as a hit and stops as
// far short of it, never further out (a million rays in the tests agree).
// Boxes are always cast: against a box the cast now and then reports a hit
// on a face's plane well beyond the face's edge, which no reach would keep.
constexpr btScalar kRayReach = 0.05f;

// The first fraction t in [0, limit) at which from + t * ray is inside the
// sphere or the capsule (0 when it starts inside); false if none.
bool EntersSphere(const btVector3& from, const btVector3& ray, const btVector3& centre, btScalar radius,
                  btScalar limit, btScalar& t) {
  const btVector3 start = from - centre;
  const btScalar c = start.length2() - radius * radius;
  if (c <= 0) {
    t = 0;
    return limit > 0;
  }
  const btScalar b = start.dot(ray);
  if (b >= 0) return false;
  const btScalar disc = b * b - ray.length2() * c;
  if (disc < 0) return false;
  const btScalar enter = c / (-b + std::sqrt(disc));  // the nearer root, without cancellation
  if (!(enter < limit)) return false;
  t = enter;
  return true;
}

// A capsule is its side (a cylinder between the end centres) and two end
// spheres; the ray enters it where it first enters one of the three.
bool EntersCapsule(const btVector3& from, const btVector3& ray, int axis, btScalar halfHeight, btScalar radius,
                   btScalar limit, btScalar& t) {
  bool entered = false;
  btScalar best = limit;
  btVector3 start = from, across = ray;
  start[axis] = 0;
  across[axis] = 0;
  const btScalar c = start.length2() - radius * radius;
  if (c <= 0) {
    if (std::fabs(from[axis]) <= halfHeight) {
      t = 0;
      return limit > 0;
    }
  } else {
    const btScalar a = across.length2();
    const btScalar b = start.dot(across);
    const btScalar disc = b * b - a * c;
    if (a > 0 && b < 0 && disc >= 0) {
      const btScalar enter = c / (-b + std::sqrt(disc));
      const btScalar along = from[axis] + enter * ray[axis];
      if (enter < best && std::fabs(along) <= halfHeight) {
        best = enter;
        entered = true;
      }
    }
  }
  for (const btScalar end : {-halfHeight, halfHeight}) {
    btVector3 centre(0, 0, 0);
    centre[axis] = end;
    btScalar enter;
    if (EntersSphere(from, ray, centre, radius, best, enter)) {
      best = enter;
      entered = true;
    }
  }
  if (entered) t = best;
  return entered;
}

// Whether the ray (from + t * ray in the shape's own space) comes within
// kRayReach of the shape before limit. True for the shapes it cannot tell.
bool MayReach(const btCollisionShape& shape, const btVector3& from, const btVector3& ray, btScalar limit) {
  btScalar t;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return EntersSphere(from, ray, btVector3(0, 0, 0),
                          static_cast<const btSphereShape&>(shape).getRadius() + kRayReach, limit, t);
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      return EntersCapsule(from, ray, capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius() + kRayReach,
                           limit, t);
    }
    default:
      return true;
  }
}

// Tags the hits of one child of a compound with its index, as Bullet's own
// compound test does.
struct ChildRayCallback : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback* user = nullptr;
  int child = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return user->needsCollision(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
    const btScalar result = user->addSingleResult(r, normalInWorld);
    m_closestHitFraction = user->m_closestHitFraction;
    return result;
  }
};

// The broadphase's side of a ray query as Bullet's world runs it (the same
// tree walk, the same objects asked in the same order, compounds child by
// child), with the shapes the ray cannot reach, or only behind the nearest
// hit so far, left out.
struct NearRayCallback : btBroadphaseRayCallback {
  btCollisionWorld::RayResultCallback& result;
  btTransform fromPose, toPose;

  NearRayCallback(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) : result(cb) {
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    const btVector3 dir = (to - from).normalized();
    for (int axis = 0; axis < 3; ++axis) {
      m_rayDirectionInverse[axis] = dir[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[axis];
      m_signs[axis] = m_rayDirectionInverse[axis] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) {
      if (Near(*shape, o->getWorldTransform()))
        btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(), result);
      return true;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound->getChildShape(i);
      const btTransform pose = o->getWorldTransform() * compound->getChildTransform(i);
      if (!Near(*child, pose)) continue;
      ChildRayCallback tagged;
      tagged.user = &result;
      tagged.child = i;
      tagged.m_closestHitFraction = result.m_closestHitFraction;
      tagged.m_flags = result.m_flags;
      btCollisionWorld::rayTestSingle(fromPose, toPose, o, child, pose, tagged);
    }
    return true;
  }

  bool Near(const btCollisionShape& shape, const btTransform& pose) const {
    const btVector3 from = pose.invXform(fromPose.getOrigin());
    const btVector3 ray = (toPose.getOrigin() - fromPose.getOrigin()) * pose.getBasis();  // by the basis's transpose
    return MayReach(shape, from, ray, result.m_closestHitFraction);
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  LayerMask mask;
  bool triggers = true;
  float length = 0;
  std::vector<RaycastHit>* hits = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return MayAnswer(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOf(r.m_hitCollisionObject, part);
    if (!Passes(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit{c, FromBt(r.m_hitPointLocal), FromBt(n), r.m_hitFraction * length};
    for (RaycastHit& h : *hits)
      if (h.collider == c) {
        if (hit.distance < h.distance) h = hit;
        return m_closestHitFraction;
      }
    hits->push_back(hit);
    // Keep the fraction at 1: every hit along the sweep is wanted, not only the closest.
    return m_closestHitFraction;
  }
};

struct TouchCallback : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= kTouchTolerance) touching = true;
    return 0;
  }
};

// Visits the proxies of both broadphase trees whose bounds overlap a box,
// with a caller-owned stack (the library's own aabbTest allocates one per call).
struct ProxyCollector : btDbvt::ICollide {
  std::vector<const btCollisionObject*>* out;
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btDbvtProxy*>(leaf->data);
    out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  hit = RaycastHit{};
  Vec3 dir = SafeNormalize(direction);
  if (dir == Vec3(0) || !(maxDistance > 0)) return false;
  SyncTransforms(mask);
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb;
  cb.mask = mask;
  cb.triggers = PhysicsSettings::Resolve(triggers);
  NearRayCallback ray(from, to, cb);
  _impl->broadphase.RayTest(from, ray, mask, _impl->LayersKey());
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = SafeNormalize(FromBt(cb.normal));
  return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

namespace {

// Colliders touching a convex shape at a pose; each reported once.
template <class Fn>
void OverlapShape(PhysicsWorld::Impl& m, btConvexShape& shape, const btTransform& pose, LayerMask mask,
                  bool triggers, std::vector<const btCollisionObject*>& scratch, Fn&& report) {
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  scratch.clear();
  ProxyCollector collector;
  collector.out = &scratch;
  const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  m.broadphase.m_sets[0].collideTVNoStackAlloc(m.broadphase.m_sets[0].m_root, volume, m.dbvtStack, collector);
  m.broadphase.m_sets[1].collideTVNoStackAlloc(m.broadphase.m_sets[1].m_root, volume, m.dbvtStack, collector);
  m.queryObject.setCollisionShape(&shape);
  m.queryObject.setWorldTransform(pose);
  for (const btCollisionObject* o : scratch) {
    if (IsParked(o)) continue;
    if (o->getUserIndex() == kColliderObject) {
      Collider* c = ColliderOf(o, -1);
      if (!Passes(c, mask, triggers)) continue;
      TouchCallback cb;
      m.world.contactPairTest(&m.queryObject, const_cast<btCollisionObject*>(o), cb);
      if (cb.touching) report(c);
    } else if (o->getUserIndex() == kBodyObject) {
      // Child by child, so that each collider of a body answers for itself.
      // The compound lists the children even when the body collides with its only one directly.
      auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
      const btCompoundShape* compound = PhysicsWorld::Impl::CompoundOf(*rb);
      const btTransform offsetInverse = PhysicsWorld::Impl::ShapeOffsetOf(*rb).inverse();
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        Collider* c = rb->SolidColliders()[i];
        if (!Passes(c, mask, triggers)) continue;
        m.childObject.setCollisionShape(const_cast<btCollisionShape*>(compound->getChildShape(i)));
        m.childObject.setWorldTransform(o->getWorldTransform() * offsetInverse * compound->getChildTransform(i));
        TouchCallback cb;
        m.world.contactPairTest(&m.queryObject, &m.childObject, cb);
        if (cb.touching) report(c);
      }
    }
  }
}

thread_local std::vector<const btCollisionObject*> tProxyScratch;

}  // namespace

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggerInteraction triggers,
                                std::vector<Collider*>& out) {
  out.clear();
  if (!(radius >= 0)) return 0;
  SyncTransforms();
  Impl& m = *_impl;
  m.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
  OverlapShape(m, m.querySphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), mask,
               PhysicsSettings::Resolve(triggers), tProxyScratch, [&](Collider* c) { out.push_back(c); });
  m.SortForQuery(out);
  return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, LayerMask mask,
                             QueryTriggerInteraction triggers, std::vector<Collider*>& out) {
  out.clear();
  SyncTransforms();
  Impl& m = *_impl;
  m.queryBox = btBoxShape(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
  OverlapShape(m, m.queryBox, ToBt(center, orientation), mask, PhysicsSettings::Resolve(triggers), tProxyScratch,
               [&](Collider* c) { out.push_back(c); });
  m.SortForQuery(out);
  return static_cast<int>(out.size());
}

int PhysicsWorld::BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction, Quat orientation, float maxDistance,
                             LayerMask mask, QueryTriggerInteraction triggers, std::vector<RaycastHit>& out) {
  out.clear();
  SyncTransforms();
  Impl& m = *_impl;
  const bool hitTriggers = PhysicsSettings::Resolve(triggers);
  const Vec3 dir = SafeNormalize(direction);
  m.queryBox = btBoxShape(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
  const btTransform start = ToBt(center, orientation);
  // The sweep alone misses what the box already overlaps at its start.
  OverlapShape(m, m.queryBox, start, mask, hitTriggers, tProxyScratch,
               [&](Collider* c) { out.push_back(RaycastHit{c, Vec3(0), -dir, 0}); });
  m.SortForQuery(out);
  const float length = std::min(maxDistance, kMaxQueryDistance);
  if (dir == Vec3(0) || !(length > 0)) return static_cast<int>(out.size());
  m.sweepHits.clear();
  SweepCallback cb;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  cb.length = length;
  cb.hits = &m.sweepHits;
  const btTransform end = ToBt(center + dir * length, orientation);
  m.world.convexSweepTest(&m.queryBox, start, end, cb);
  m.SortForQuery(m.sweepHits);
  const size_t overlaps = out.size();
  for (const RaycastHit& h : m.sweepHits) {
    bool seen = false;
    for (size_t i = 0; i < overlaps && !seen; ++i) seen = out[i].collider == h.collider;
    if (!seen) out.push_back(h);
  }
  return static_cast<int>(out.size());
}

// ---- facade ---------------------------------------------------------------

PhysicsWorld& Physics::ActiveWorld() { return World::Current()->ActiveScene().GetSystem<PhysicsWorld>(); }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return ActiveWorld().Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return ActiveWorld().Raycast(origin, direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::BoxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction, Quat orientation,
                                            float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  ActiveWorld().BoxCastAll(center, halfExtents, direction, orientation, maxDistance, mask, triggers, out);
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  ActiveWorld().OverlapSphere(center, radius, mask, triggers, out);
  return out;
}

}  // namespace sb
