#pragma once
// Rig: a weight (0..1) over the rig constraints on its object and below it.
// Tweens and abilities fade a rig in and out; at weight 0 the animated pose
// shows untouched.

#include "engine/core/component.h"

namespace sb {

template <class T>
class TypeBuilder;

class Rig : public Component {
 public:
  float Weight() const { return _weight; }
  void SetWeight(float weight) { _weight = weight < 0 ? 0 : (weight > 1 ? 1 : weight); }

  static void Reflect(TypeBuilder<Rig>& t);

 private:
  float _weight = 1;
};

}  // namespace sb
