#pragma once
// AbbilityCardView: the visual parts of one ability card: the icon, the
// outline of the picked card, and, while the ability is locked, the price
// panel with the price, the owned/needed text and the progress bar.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace sb {
class GameObject;
class Image;
class Label;
}

namespace game {

class AbbilityInfo;

class AbbilityCardView : public sb::Component {
 public:
  static constexpr float kDefaultProgressBarDuration = 0.5f;

  // Paints the card for the ability's state now; useSmoothBar slides the bar
  // to its new fill over _progressBarDuration, otherwise it jumps there
  // (finishing a slide still running first).
  void PrintInfo(AbbilityInfo& abbilityInfo, bool useSmoothBar);
  void AbleToBuy();
  void UnnableToBuy();
  // The picked outline on and off.
  void Choose();
  void DisableChoose();

  sb::Image* UnlockProgressBar() const { return _unlockProgressBar.Get(); }

  static void Reflect(sb::TypeBuilder<AbbilityCardView>& t);

 private:
  sb::Ref<sb::Image> _iconField;
  sb::Ref<sb::Image> _choosenOutline;
  sb::Ref<sb::GameObject> _pricePanel;
  sb::Ref<sb::Label> _priceField;
  sb::Ref<sb::Label> _unlockProgressField;
  sb::Ref<sb::Image> _unlockProgressBar;
  float _progressBarDuration = kDefaultProgressBarDuration;
  sb::Color _ableToBuyColor{1, 1, 1, 1};
  sb::Color _unnableToBuyColor{1, 0.3f, 0.3f, 1};
  sb::Tween _bar;
};

}  // namespace game
