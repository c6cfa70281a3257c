/*
 * Fills the label in _textField, or failing that one found by GetComponent, from the values
 * LoopDifficulty stored; a scene without that component gets empty text.
 */
#include "game/flow/loop_presenter.h"

#include "engine/ui/label.h"
#include "game/flow/loop_difficulty.h"

namespace game {

void LoopPresenter::Print() {
  sb::Label* label = _textField ? _textField.Get() : GetComponent<sb::Label>();
  if (!label) return;
  const LoopDifficulty* loop = LoopDifficulty::Find(GetScene());
  label->SetText(loop ? LoopDifficulty::LoopText(loop->AppliedLoop(), loop->AppliedScale()) : "");
}

void LoopPresenter::Reflect(sb::TypeBuilder<LoopPresenter>& t) {
  t.Field("_textField", &LoopPresenter::_textField).Method("Print", &LoopPresenter::Print);
}

}  // namespace game
