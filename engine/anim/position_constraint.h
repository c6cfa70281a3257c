#pragma once
// PositionConstraint: places an object (its own, unless _constrainedObject
// names another) at the weighted average of its sources' world positions,
// plus _offset (world metres). Weight blends from where the object would
// be without the constraint (0) to that point (1). Sources whose transform
// is gone, and negative weights, count as weight 0; with no weight at all
// the object is left alone.

#include <vector>

#include "engine/anim/rig_constraint.h"

namespace sb {

template <class T>
class TypeBuilder;

struct WeightedTransform {
  Ref<Transform> transform;
  float weight = 1;
  static void Reflect(TypeBuilder<WeightedTransform>& t);
};

class PositionConstraint : public RigConstraint {
 public:
  Transform* ConstrainedObject() const;
  void SetConstrainedObject(Transform* t) { _constrainedObject.Reset(t); }
  std::vector<WeightedTransform>& Sources() { return _sources; }
  void AddSource(Transform* source, float weight);
  void SetSourceWeight(size_t index, float weight);
  Vec3 Offset() const { return _offset; }
  void SetOffset(Vec3 offset) { _offset = offset; }

  static void Reflect(TypeBuilder<PositionConstraint>& t);

 protected:
  void Apply(float weight) override;

 private:
  Ref<Transform> _constrainedObject;
  std::vector<WeightedTransform> _sources;
  Vec3 _offset{0};
  // The same guard against drift as the rotation constraints, for the
  // local position this constraint writes.
  const Transform* _lastObject = nullptr;
  Vec3 _source{0}, _written{0};
  bool _wrote = false;
};

}  // namespace sb
