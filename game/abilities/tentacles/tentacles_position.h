#pragma once
// TentaclesPosition: the anchor on the hero model that the tentacles grow
// from, at Offset (local units of the anchor) from it.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace game {

class TentaclesPosition : public sb::Component {
 public:
  sb::Vec3 Offset() const { return _offset; }

  static void Reflect(sb::TypeBuilder<TentaclesPosition>& t) { t.Field("_offset", &TentaclesPosition::_offset); }

 private:
  sb::Vec3 _offset{0};
};

}  // namespace game
