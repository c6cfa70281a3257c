#pragma once
// UIFloatTextFadable: a floating text that also fades out. The fade runs on
// scaled time (it holds while the game is paused; the drift goes on), and
// every print starts from the label's own colour, not the spawner's.

#include "engine/tween/ease.h"
#include "game/ui/ui_float_text.h"

namespace game {

class UIFloatTextFadable : public UIFloatText {
 public:
  void Print(const std::string& value) override;
  void ResetToDefault() override;
  void OnCreate() override;

  static void Reflect(sb::TypeBuilder<UIFloatTextFadable>& t);

 private:
  float _endAlpha = 0;
  sb::Ease _fadeEase = sb::Ease::Linear;
  sb::Color _startColor;
  sb::Tween _fade;
};

}  // namespace game
