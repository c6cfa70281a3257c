#pragma once
// CurrentLevelPresenter: the mission label, "MISSION {n}", printed once
// when the component is created.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/ui/label.h"
#include "game/flow/level_loader_so.h"

namespace game {

class CurrentLevelPresenter : public sb::Component {
 public:
  static void Reflect(sb::TypeBuilder<CurrentLevelPresenter>& t);

  void Print();

  void SetLabel(sb::Label* label) { _textField.Reset(label); }
  void SetLevelLoader(LevelLoaderSO* loader) { _levelLoader.Reset(loader); }

  void OnCreate() override { Print(); }

 private:
  sb::Ref<sb::Label> _textField;
  sb::Ref<LevelLoaderSO> _levelLoader;
};

}  // namespace game
