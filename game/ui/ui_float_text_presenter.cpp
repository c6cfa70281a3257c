#include "game/ui/ui_float_text_presenter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/services/log.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_float_text.h"

namespace game {

void UIFloatTextPresenter::OnCreate() {
  // The texts switch themselves off after each print, so they are gathered
  // once, while they still stand at rest; a designer parks a spare text by
  // switching it off.
  _floatingTexts.clear();
  for (UIFloatText* text : GetComponentsInChildren<UIFloatText>(false)) _floatingTexts.emplace_back(text);
}

UIFloatText* UIFloatTextPresenter::GetNextFloatText() {
  return _floatingTexts.empty() ? nullptr : _floatingTexts.front().Get();
}

void UIFloatTextPresenter::SendFrontToBack() {
  std::rotate(_floatingTexts.begin(), _floatingTexts.begin() + 1, _floatingTexts.end());
}

sb::Vec3 UIFloatTextPresenter::GetSpawnPoint() const {
  return sb::Vec3(sb::Random::Range(-_availableSpawnSquare.x, _availableSpawnSquare.x),
                  sb::Random::Range(-_availableSpawnSquare.y, _availableSpawnSquare.y), 0);
}

void UIFloatTextPresenter::Print(const std::string& value, float gradientValue) {
  if (_floatingTexts.empty()) {
    sb::Log::Error(GetGameObject().Name() + " hasn't got any UIFloatText");
    return;
  }
  // Up to kTriesAmount looks for an idle text; a busy one goes to the back
  // as it is passed over. When all are busy the last one taken restarts.
  sb::Ref<UIFloatText> chosen;
  bool atBack = false;
  for (int i = 0; i < kTriesAmount; ++i) {
    chosen = _floatingTexts.front();
    atBack = false;
    if (!chosen || !chosen->IsTweening()) break;
    SendFrontToBack();
    atBack = true;
  }
  if (!atBack) SendFrontToBack();
  UIFloatText* text = chosen.Get();
  if (!text) return;
  if (sb::RectTransform* rect = text->RectTransform()) rect->SetAnchoredPosition3D(GetSpawnPoint());
  text->SetColor(_damageOffsetGradient.Evaluate(gradientValue));
  text->Print(value);
}

void UIFloatTextPresenter::Reflect(sb::TypeBuilder<UIFloatTextPresenter>& t) {
  t.Field("_availableSpawnSquare", &UIFloatTextPresenter::_availableSpawnSquare)
      .Field("_damageOffsetGradient", &UIFloatTextPresenter::_damageOffsetGradient);
}

}  // namespace game
