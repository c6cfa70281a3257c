#pragma once
// FinishCanvas: the result screen. OnPlayerWin and OnPlayerLose dress it
// for the run's end; Show switches it on and books the run's rewards
// through the rewards presenter, which then lays them out. Raises neither
// Showed nor Hid.

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/economy/rewards_presenter.h"
#include "game/ui/ui_element.h"

namespace game {

class FinishCanvas : public UIElement {
 public:
  using UIElement::Hide;
  using UIElement::Show;

  // Activates the object, books the rewards, then callback.
  void Show(Action callback) override;
  // Deactivates the object, then callback.
  void Hide(Action callback) override;

  // The background, title and result line of a finished level.
  void OnPlayerWin();
  // The same for a failed one.
  void OnPlayerLose();

  void SetRewardsPresenter(RewardsPresenter* p) { _rewardsPresenter.Reset(p); }
  void SetLooks(sb::Image* background, sb::Image* title, sb::Label* result) {
    _background.Reset(background), _title.Reset(title), _resultField.Reset(result);
  }
  void SetSprites(sb::Sprite* winBackground, sb::Sprite* loseBackground, sb::Sprite* winTitle, sb::Sprite* loseTitle) {
    _winBackground.Reset(winBackground), _loseBackground.Reset(loseBackground);
    _winTitle.Reset(winTitle), _loseTitle.Reset(loseTitle);
  }

  static void Reflect(sb::TypeBuilder<FinishCanvas>& t);

 private:
  void Dress(sb::Sprite* background, sb::Sprite* title, const std::string& text);

  sb::Ref<RewardsPresenter> _rewardsPresenter;
  sb::Ref<sb::Image> _background;
  sb::Ref<sb::Image> _title;
  sb::Ref<sb::Label> _resultField;
  sb::Ref<sb::Sprite> _winBackground;
  sb::Ref<sb::Sprite> _loseBackground;
  sb::Ref<sb::Sprite> _winTitle;
  sb::Ref<sb::Sprite> _loseTitle;
  std::string _winResultText = "COMPLETED!";
  std::string _loseResultText = "FAILED!";
};

}  // namespace game
