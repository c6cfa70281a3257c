#pragma once
// SaveStatusPresenter: one line in the menu when the saved progress is in
// trouble: the file was damaged and set aside (the run started afresh), or
// progress cannot be saved at the moment. Hidden (label and background
// switched off) while all is well; follows the store's status every frame,
// so a disk that fills up or frees up mid-menu shows at once.

#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game {

class SaveStatusPresenter : public sb::Component {
 public:
  static constexpr const char* NOT_SAVING_TEXT = "Progress can't be saved right now";
  static constexpr const char* SET_ASIDE_TEXT = "Your save was damaged, so a new one was started";

  static void Reflect(sb::TypeBuilder<SaveStatusPresenter>& t);

  // The line for the store's present status; empty when there is nothing to say.
  static std::string Line();

  void OnFirstFrame() override { Show(); }
  void OnUpdate() override;

 private:
  void Show();

  sb::Ref<sb::Label> _textField;
  sb::Ref<sb::Image> _background;
  int _shownGeneration = -1;
};

}  // namespace game
