/*
 * Turns an ability's card counts and price into sprites, text and bar fill. PrintInfo works out
 * the locked state itself, but the price colour and the outline have their own calls, so the
 * caller sets them after it. Each part is checked before use, and a card may lack any of them.
 */
#include "game/economy/abbility_card_view.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/visual_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/combat/abbility_info.h"

namespace game {

void AbbilityCardView::PrintInfo(AbbilityInfo& abbilityInfo, bool useSmoothBar) {
  // Both counts are read once, so icon, text and bar agree within one paint.
  const int owned = abbilityInfo.LoadUnlockedCardsAmount();
  const int needed = abbilityInfo.CardsToUnlock();
  const bool locked = owned < needed;
  if (_iconField) _iconField->SetSprite(locked ? abbilityInfo.LockedIcon() : abbilityInfo.UnlockedIcon());
  // The text and bar keep their last values here; the card that completes the set hides the panel
  // instead of sliding the bar to full.
  if (!locked) {
    if (_pricePanel) _pricePanel->SetActive(false);
    return;
  }
  if (_pricePanel) _pricePanel->SetActive(true);
  if (_priceField) _priceField->SetText(std::to_string(abbilityInfo.Price()));
  if (_unlockProgressField) _unlockProgressField->SetText(std::to_string(owned) + "/" + std::to_string(needed));
  if (!_unlockProgressBar) return;
  // Only a locked ability gets here, so with a non-negative owned count needed is above zero. The
  // casts keep the fraction: 3 of 4 gives 0.75, where whole-number division would give 0.
  const float fill = static_cast<float>(owned) / static_cast<float>(needed);
  if (useSmoothBar) {
    _bar.Complete();
    _bar = sb::Tweens::Fill(*_unlockProgressBar, fill, _progressBarDuration).SetEase(sb::Ease::Linear);
  } else {
    // A slide left running would overwrite the fill set below on its next frame.
    _bar.Complete();
    _unlockProgressBar->SetFillAmount(fill);
  }
}

void AbbilityCardView::AbleToBuy() {
  if (_priceField) _priceField->SetColor(_ableToBuyColor);
}

void AbbilityCardView::UnnableToBuy() {
  if (_priceField) _priceField->SetColor(_unnableToBuyColor);
}

void AbbilityCardView::Choose() {
  if (_choosenOutline) _choosenOutline->SetEnabled(true);
}

void AbbilityCardView::DisableChoose() {
  if (_choosenOutline) _choosenOutline->SetEnabled(false);
}

void AbbilityCardView::Reflect(sb::TypeBuilder<AbbilityCardView>& t) {
  t.Field("_iconField", &AbbilityCardView::_iconField)
      .Field("_choosenOutline", &AbbilityCardView::_choosenOutline)
      .Field("_pricePanel", &AbbilityCardView::_pricePanel)
      .Field("_priceField", &AbbilityCardView::_priceField)
      .Field("_unlockProgressField", &AbbilityCardView::_unlockProgressField)
      .Field("_unlockProgressBar", &AbbilityCardView::_unlockProgressBar)
      .Field("_progressBarDuration", &AbbilityCardView::_progressBarDuration)
      .Field("_ableToBuyColor", &AbbilityCardView::_ableToBuyColor)
      .Field("_unnableToBuyColor", &AbbilityCardView::_unnableToBuyColor);
}

}  // namespace game
