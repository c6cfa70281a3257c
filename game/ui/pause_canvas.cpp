/*
 * Opens and closes the pause screen through its panel, raising its own events from the panel's
 * completion callbacks.
 */
#include "game/ui/pause_canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

void PauseCanvas::Show(Action) {
  GetGameObject().SetActive(true);
  _pausePanel->GetTransform().SetLocalScale(sb::Vec3(0));
  _pausePanel->Show([self = sb::Ref<PauseCanvas>(this)] {
    if (self) self->Showed.Invoke();
  });
}

void PauseCanvas::Hide(Action) {
  // Snaps to full size first, so a hide that interrupts the grow shrinks from 1, not from the size
  // reached.
  _pausePanel->GetTransform().SetLocalScale(sb::Vec3(1));
  _pausePanel->Hide([self = sb::Ref<PauseCanvas>(this)] {
    if (!self) return;
    self->Hid.Invoke();
    self->GetGameObject().SetActive(false);
  });
}

void PauseCanvas::Reflect(sb::TypeBuilder<PauseCanvas>& t) { t.Field("_pausePanel", &PauseCanvas::_pausePanel).Required(); }

}  // namespace game
