/*
 * Plays a claimed reward in two steps: PrepareView sets the slot to the state before the reward,
 * then Print animates it to the stored count. PrepareView goes first, as it gives the bar the fill
 * Print starts from. The number and the bar run on separate tweens, kept as fields so that a
 * repeated Print can stop them.
 */
#include "game/economy/card_reward_presenter.h"

#include <algorithm>
#include <string>

#include "engine/tween/visual_tweens.h"
#include "game/combat/abbility_info.h"

namespace game {

float CardRewardPresenter::Progress(int owned, int needed) {
  // Tested before the division, which a zero total would break.
  if (needed <= 0) return 1.0f;
  return std::clamp(static_cast<float>(owned) / static_cast<float>(needed), 0.0f, 1.0f);
}

void CardRewardPresenter::PrintProgress(int owned, int needed) {
  // Not clamped, unlike the bar: 12 owned of 10 reads "12/10" beside a full bar.
  if (_unlockProgress) _unlockProgress->SetText(std::to_string(owned) + "/" + std::to_string(needed));
}

void CardRewardPresenter::PrepareView(const CardReward& reward) {
  AbbilityInfo* abbility = reward.Abbility();
  if (!abbility) return;
  if (_icon) _icon->SetSprite(abbility->UnlockedIcon());
  if (_unlockAmount) _unlockAmount->SetEnabled(false);
  const int needed = abbility->CardsToUnlock();
  // Holds only after Claim, which trims the reward to the cards it really added: 7 stored with a
  // reward of 3 gives 4 before.
  const int before = abbility->LoadUnlockedCardsAmount() - reward.CardsToUnlock();
  PrintProgress(before, needed);
  if (_unlockProgressBar) _unlockProgressBar->SetFillAmount(Progress(before, needed));
}

void CardRewardPresenter::Print(const CardReward& reward) {
  AbbilityInfo* abbility = reward.Abbility();
  if (!abbility) return;
  if (_icon) _icon->SetSprite(abbility->UnlockedIcon());
  if (_unlockAmount) {
    _unlockAmount->SetEnabled(true);
    // The count's first write comes a frame later; show its start meanwhile.
    _unlockAmount->SetText("x0");
    // Two counts on one label would write over each other in turn.
    _count.Kill();
    _count = sb::Tweens::Value<int>(
        0, reward.CardsToUnlock(), _counterSpeed,
        [label = sb::Ref<sb::Label>(_unlockAmount)](int value) {
          // The lambda holds its own label reference and checks it at each write, so it doesn't
          // reach through the presenter.
          if (label) label->SetText("x" + std::to_string(value));
        },
        _unlockAmount.Get());
  }
  const int needed = abbility->CardsToUnlock();
  const int owned = abbility->LoadUnlockedCardsAmount();
  PrintProgress(owned, needed);
  if (_unlockProgressBar) {
    // Stops a fill still running, so that two tweens don't drive the same bar.
    _fill.Kill();
    _fill = sb::Tweens::Fill(*_unlockProgressBar, Progress(owned, needed), BAR_FILL_SECONDS);
  }
}

void CardRewardPresenter::Reflect(sb::TypeBuilder<CardRewardPresenter>& t) {
  t.Field("_icon", &CardRewardPresenter::_icon)
      .Field("_unlockAmount", &CardRewardPresenter::_unlockAmount)
      .Field("_unlockProgress", &CardRewardPresenter::_unlockProgress)
      .Field("_unlockProgressBar", &CardRewardPresenter::_unlockProgressBar)
      .Field("_counterSpeed", &CardRewardPresenter::_counterSpeed);
}

}  // namespace game
