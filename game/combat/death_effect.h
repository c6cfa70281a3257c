#pragma once
// DeathEffect: what a target plays when an ability kills it; the concrete
// effect looks at the killing ability's kind. Called by the targets' Die only.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class Abbility;

class DeathEffect : public sb::Component {
 public:
  virtual void Play(Abbility* abbility) = 0;

  static void Reflect(sb::TypeBuilder<DeathEffect>& t);
};

}  // namespace game
