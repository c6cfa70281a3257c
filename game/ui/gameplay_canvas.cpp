/*
 * Plays the gameplay screen in and out together with its pause button.
 */
#include "game/ui/gameplay_canvas.h"

#include "engine/core/game_object.h"

namespace game {

void GameplayCanvas::Show(Action callback) {
  GetGameObject().SetActive(true);
  _pauseButton->Show(Action());
  Call(callback);
  Showed.Invoke();
}

void GameplayCanvas::Hide(Action callback) {
  // The button's animation can outlast this screen, and callback may destroy it, so self is tested
  // before use.
  _pauseButton->Hide([self = sb::Ref<GameplayCanvas>(this), callback = std::move(callback)] {
    Call(callback);
    if (!self) return;
    self->Hid.Invoke();
    self->GetGameObject().SetActive(false);
  });
}

void GameplayCanvas::Reflect(sb::TypeBuilder<GameplayCanvas>& t) { t.Field("_pauseButton", &GameplayCanvas::_pauseButton).Required(); }

}  // namespace game
