/*
 * Prepares and shows the end-of-run screen in two steps. OnPlayerWin or OnPlayerLose picks a
 * background, title and text and hands them to Dress; Show then makes the result visible. Dressing
 * activates nothing and Show picks no look, so the caller dresses first.
 */
#include "game/ui/finish_canvas.h"

#include "engine/core/game_object.h"
#include "game/economy/rewards_presenter.h"

namespace game {

void FinishCanvas::Show(Action callback) {
  GetGameObject().SetActive(true);
  // Runs on each Show, with the object already active and before the callback.
  _rewardsPresenter->CountRewards();
  Call(callback);
}

void FinishCanvas::Hide(Action callback) {
  GetGameObject().SetActive(false);
  Call(callback);
}

void FinishCanvas::OnPlayerWin() { Dress(_winBackground.Get(), _winTitle.Get(), _winResultText); }

void FinishCanvas::OnPlayerLose() { Dress(_loseBackground.Get(), _loseTitle.Get(), _loseResultText); }

void FinishCanvas::Dress(sb::Sprite* background, sb::Sprite* title, const std::string& text) {
  _background->SetSprite(background);
  _title->SetSprite(title);
  _resultField->SetText(text);
}

void FinishCanvas::Reflect(sb::TypeBuilder<FinishCanvas>& t) {
  // The four Required references are used untested; a sprite left unset reaches Dress as null, and
  // the texts have defaults.
  t.Field("_rewardsPresenter", &FinishCanvas::_rewardsPresenter).Required()
      .Field("_background", &FinishCanvas::_background).Required()
      .Field("_title", &FinishCanvas::_title).Required()
      .Field("_resultField", &FinishCanvas::_resultField).Required()
      .Field("_winBackground", &FinishCanvas::_winBackground)
      .Field("_loseBackground", &FinishCanvas::_loseBackground)
      .Field("_winTitle", &FinishCanvas::_winTitle)
      .Field("_loseTitle", &FinishCanvas::_loseTitle)
      .Field("_winResultText", &FinishCanvas::_winResultText)
      .Field("_loseResultText", &FinishCanvas::_loseResultText)
      .Method("OnPlayerWin", &FinishCanvas::OnPlayerWin)
      .Method("OnPlayerLose", &FinishCanvas::OnPlayerLose);
}

}  // namespace game
