#pragma once
// LoopPresenter: a label on the result screen that names the loop the run
// was played in and how much harder its enemies were ("LOOP 2 - ENEMIES
// x1.25"), as the scene's LoopDifficulty applied it; empty in the first loop.
// It prints each time it is enabled.

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace sb {
class Label;
}

namespace game {

class LoopPresenter : public sb::Component {
 public:
  void Print();
  void OnEnable() override { Print(); }

  static void Reflect(sb::TypeBuilder<LoopPresenter>& t);

 private:
  sb::Ref<sb::Label> _textField;
};

}  // namespace game
