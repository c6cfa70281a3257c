/*
 * Turns the hub's three gameplay events and the pause calls into screen changes. The first frame
 * subscribes the handlers, and after that they drive the canvases. At the end of a run the result
 * screen is dressed for a win or a loss first and shown second, at once or through a delayed call.
 */
#include "game/ui/canvases_manager.h"

#include "engine/core/game_object.h"
#include "game/flow/game_events_holder.h"
#include "game/ui/finish_canvas.h"

namespace game {

void CanvasesManager::SetCanvases(UIElement* gameplay, FinishCanvas* gameOver, UIElement* pause, sb::Canvas* tutorial) {
  _gameplayCanvas.Reset(gameplay);
  _gameOverCanvas.Reset(gameOver);
  _pauseCanvas.Reset(pause);
  _tutorialCanvas.Reset(tutorial);
}

void CanvasesManager::OnFirstFrame() {
  GameEventsHolder* hub = GameEventsHolder::Instance();
  // Without the hub nothing is subscribed, so none of the three events reaches this component.
  if (!hub) return ReportFault("the scene has no GameEventsHolder");
  hub->PlayerDied.Add(this, &CanvasesManager::OnPlayerDied);
  hub->PlayerFinished.Add(this, &CanvasesManager::OnPlayerFinished);
  hub->GameplayStarted.Add(this, &CanvasesManager::OnGameplayStarted);
}

void CanvasesManager::ShowPauseCanvas() {
  // Both changes start in this call: the empty action means nothing waits for the gameplay screen
  // to finish hiding.
  _gameplayCanvas->Hide(UIElement::Action());
  _pauseCanvas->Show(UIElement::Action());
}

void CanvasesManager::HidePauseCanvas() {
  _pauseCanvas->Hide(UIElement::Action());
  _gameplayCanvas->Show(UIElement::Action());
}

void CanvasesManager::ShowFinishCanvas() {
  _gameOverCanvas->Show(UIElement::Action());
}

void CanvasesManager::OnGameplayStarted() {
  // Held as an engine canvas, not a UIElement, so its object is switched off directly.
  _tutorialCanvas->GetGameObject().SetActive(false);
  _gameplayCanvas->Show(UIElement::Action());
}

void CanvasesManager::OnPlayerFinished() {
  // Dressing comes before either path below, since with the default delay of 0 the screen is shown
  // within this same call.
  _gameOverCanvas->OnPlayerWin();
  _gameplayCanvas->Hide(UIElement::Action());
  // The camera arrives at the finish with the hero; a moment to see it
  // before the result covers it, when the designer gives one.
  if (_finishCanvasShowDelayOnWin > 0) Invoke(_finishCanvasShowDelayOnWin, [this] { ShowFinishCanvas(); });
  else ShowFinishCanvas();
}

void CanvasesManager::OnPlayerDied() {
  // Dressed now, shown 1.5 seconds later by default.
  _gameOverCanvas->OnPlayerLose();
  _gameplayCanvas->Hide(UIElement::Action());
  // A delayed call on this component: scaled time, so a pause holds it, and
  // it is dropped with the component.
  Invoke(_finishCanvasShowDelayOnLose, [this] { ShowFinishCanvas(); });
}

void CanvasesManager::Reflect(sb::TypeBuilder<CanvasesManager>& t) {
  // The four canvases are Required because the methods use them untested.
  t.Field("_gameplayCanvas", &CanvasesManager::_gameplayCanvas).Required()
      .Field("_gameOverCanvas", &CanvasesManager::_gameOverCanvas).Required()
      .Field("_pauseCanvas", &CanvasesManager::_pauseCanvas).Required()
      .Field("_tutorialCanvas", &CanvasesManager::_tutorialCanvas).Required()
      .Field("_finishCanvasShowDelayOnLose", &CanvasesManager::_finishCanvasShowDelayOnLose)
      .Field("_finishCanvasShowDelayOnWin", &CanvasesManager::_finishCanvasShowDelayOnWin)
      .Method("ShowPauseCanvas", &CanvasesManager::ShowPauseCanvas)
      .Method("HidePauseCanvas", &CanvasesManager::HidePauseCanvas)
      .Method("ShowFinishCanvas", &CanvasesManager::ShowFinishCanvas);
}

}  // namespace game
