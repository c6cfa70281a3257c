/*
 * Moves an object toward the weighted average of its sources plus an offset. Apply first puts back
 * the local position it started from last time if its own result is still there, so a partial
 * weight blends from the same start each frame instead of creeping to the goal.
 */
#include "engine/anim/position_constraint.h"

#include "engine/core/transform.h"
#include "engine/data/registry.h"

namespace sb {

void WeightedTransform::Reflect(TypeBuilder<WeightedTransform>& t) {
  t.Field("transform", &WeightedTransform::transform).Field("weight", &WeightedTransform::weight);
}

Transform* PositionConstraint::ConstrainedObject() const {
  Transform* t = _constrainedObject.Get();
  return t ? t : &GetTransform();
}

void PositionConstraint::AddSource(Transform* source, float weight) {
  WeightedTransform w;
  w.transform.Reset(source);
  w.weight = weight;
  _sources.push_back(std::move(w));
}

void PositionConstraint::SetSourceWeight(size_t index, float weight) {
  if (index < _sources.size()) _sources[index].weight = weight;
}

void PositionConstraint::Apply(float weight) {
  Transform* object = ConstrainedObject();
  Vec3 sum(0);
  float total = 0;
  for (const WeightedTransform& s : _sources) {
    const Transform* t = s.transform.Get();
    if (!t || s.weight <= 0) continue;
    sum += t->Position() * s.weight;
    total += s.weight;
  }
  if (total <= 0) return;
  // What was written to another object says nothing about this one's position.
  if (object != _lastObject) _wrote = false;
  _lastObject = object;
  const Vec3 now = object->LocalPosition();
  if (_wrote && now == _written) object->SetLocalPosition(_source);
  else _source = now;
  // Dividing by the total means weights need not add up to 1: x = 0 at weight 1 and x = 4 at
  // weight 3 give 3.
  const Vec3 goal = sum / total + _offset;
  object->SetPosition(Lerp(object->Position(), goal, weight));
  // Read back in local space, the form the next call compares, so movement of the parent does not
  // look like a new pose.
  _written = object->LocalPosition();
  _wrote = true;
}

void PositionConstraint::Reflect(TypeBuilder<PositionConstraint>& t) {
  t.Field("_weight", &PositionConstraint::_weight)
      .Field("_constrainedObject", &PositionConstraint::_constrainedObject)
      .Field("_sources", &PositionConstraint::_sources)
      .Field("_offset", &PositionConstraint::_offset)
      .Method("SetWeight", &PositionConstraint::SetWeight);
}

}  // namespace sb
