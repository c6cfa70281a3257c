/*
 * Shows or hides the save warning by comparing the store's status generation with the one last
 * shown, so the text is rebuilt only after a change.
 */
#include "game/ui/save_status_presenter.h"

#include "engine/services/prefs.h"

namespace game {

void SaveStatusPresenter::Reflect(sb::TypeBuilder<SaveStatusPresenter>& t) {
  t.Field("_textField", &SaveStatusPresenter::_textField).Required().Field("_background", &SaveStatusPresenter::_background);
}

std::string SaveStatusPresenter::Line() {
  const sb::Prefs::Status& s = sb::Prefs::CurrentStatus();
  // Not saving matters more: it is about what happens from now on.
  if (s.notSaving) return NOT_SAVING_TEXT;
  if (s.setAside) return SET_ASIDE_TEXT;
  return {};
}

void SaveStatusPresenter::OnUpdate() {
  if (sb::Prefs::CurrentStatus().generation != _shownGeneration) Show();
}

void SaveStatusPresenter::Show() {
  // Recorded on every print; otherwise OnUpdate would call Show again each frame.
  _shownGeneration = sb::Prefs::CurrentStatus().generation;
  const std::string line = Line();
  _textField->SetText(line);
  _textField->SetEnabled(!line.empty());
  // The background is optional, unlike the required text field.
  if (_background) _background->SetEnabled(!line.empty());
}

}  // namespace game
