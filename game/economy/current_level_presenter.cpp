/*
 * Writes the loader's current level into the mission label; Print can be called again to refresh
 * it, and leaves the text alone while either reference is unset.
 */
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
  _textField->SetText("MISSION " + std::to_string(_levelLoader->CurrentLevel()));
}

}  // namespace game
