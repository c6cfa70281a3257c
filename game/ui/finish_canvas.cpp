#include "game/ui/finish_canvas.h"

#include "engine/core/game_object.h"
#include "game/economy/rewards_presenter.h"

namespace game {

void FinishCanvas::Show(Action callback) {
  GetGameObject().SetActive(true);
  if (!_rewardsPresenter) return;  // scene error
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
  // Each missing reference is a scene error that stops the dressing there.
  if (!_background) return;
  _background->SetSprite(background);
  if (!_title) return;
  _title->SetSprite(title);
  if (!_resultField) return;
  _resultField->SetText(text);
}

void FinishCanvas::Reflect(sb::TypeBuilder<FinishCanvas>& t) {
  t.Field("_rewardsPresenter", &FinishCanvas::_rewardsPresenter)
      .Field("_background", &FinishCanvas::_background)
      .Field("_title", &FinishCanvas::_title)
      .Field("_resultField", &FinishCanvas::_resultField)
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
