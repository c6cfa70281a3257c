#pragma once
// WingsPosition: the anchor on the hero model that the wings hang on, at
// Offset (local units of the anchor) from it.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"

namespace game {

class WingsPosition : public sb::Component {
 public:
  sb::Vec3 Offset() const { return _offset; }

  static void Reflect(sb::TypeBuilder<WingsPosition>& t) { t.Field("_offset", &WingsPosition::_offset); }

 private:
  sb::Vec3 _offset{0};
};

}  // namespace game
