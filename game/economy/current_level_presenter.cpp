#include "game/economy/current_level_presenter.h"

#include <string>

namespace game {

void CurrentLevelPresenter::Reflect(sb::TypeBuilder<CurrentLevelPresenter>& t) {
  t.Field("_textField", &CurrentLevelPresenter::_textField)
      .Field("_levelLoader", &CurrentLevelPresenter::_levelLoader)
      .Method("Print", &CurrentLevelPresenter::Print);
}

void CurrentLevelPresenter::Print() {
  if (!_textField || !_levelLoader) return;
  std::string text = "MISSION " + std::to_string(_levelLoader->CurrentLevel());
  // Past the last level the missions go round again, harder each time.
  if (const int loop = _levelLoader->Loop(); loop > 1) text += " - LOOP " + std::to_string(loop);
  _textField->SetText(text);
}

}  // namespace game
