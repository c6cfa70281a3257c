#pragma once
// CanvasesManager: switches the level's screens. The tutorial hint gives
// way to the gameplay screen at the first touch; the pause buttons swap the
// gameplay and pause screens (through scene bindings; the time scale is
// switched by their own bindings); a finish brings up the result screen
// after _finishCanvasShowDelayOnWin seconds (at once by default), a death
// after _finishCanvasShowDelayOnLose, both on scaled time, so a pause holds
// them. One per level scene.

#include "engine/ui/canvas.h"
#include "game/ui/ui_element.h"

namespace game {

class FinishCanvas;

class CanvasesManager : public sb::Component {
 public:
  // Hides the gameplay screen, then shows the pause screen.
  void ShowPauseCanvas();
  // Hides the pause screen, then shows the gameplay screen.
  void HidePauseCanvas();
  void ShowFinishCanvas();

  // Hub listeners, subscribed on the first frame.
  void OnGameplayStarted();
  void OnPlayerFinished();
  void OnPlayerDied();

  void OnFirstFrame() override;

  void SetCanvases(UIElement* gameplay, FinishCanvas* gameOver, UIElement* pause, sb::Canvas* tutorial);
  void SetFinishCanvasShowDelayOnLose(float seconds) { _finishCanvasShowDelayOnLose = seconds; }

  static void Reflect(sb::TypeBuilder<CanvasesManager>& t);

 private:
  sb::Ref<UIElement> _gameplayCanvas;
  sb::Ref<FinishCanvas> _gameOverCanvas;
  sb::Ref<UIElement> _pauseCanvas;
  sb::Ref<sb::Canvas> _tutorialCanvas;
  float _finishCanvasShowDelayOnLose = 1.5f;
  float _finishCanvasShowDelayOnWin = 0;
};

}  // namespace game
