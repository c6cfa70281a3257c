/*
 * Turns one claim into a timed message. The first frame hides the panel, claims into the wallet
 * and, if coins came back, starts the _left countdown, which the updates run down until the panel
 * is hidden again.
 */
#include "game/economy/daily_reward_presenter.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "game/economy/wallet_so.h"

namespace game {

std::string DailyRewardPresenter::RewardText(const DailyRewardSO::Claim& claim) {
  std::string text = "DAILY REWARD +" + std::to_string(claim.coins);
  if (claim.streak > 1) text += " - DAY " + std::to_string(claim.streak) + " IN A ROW";
  return text;
}

void DailyRewardPresenter::OnFirstFrame() {
  // Hidden before the reference checks, so a panel left active in the scene does not stay up when
  // nothing is paid.
  if (_panel) _panel->SetActive(false);
  if (!_dailyReward || !_wallet) return;
  _claim = _dailyReward->ClaimFor(DailyRewardSO::Today(), *_wallet);
  // _left stays 0 here, so OnUpdate returns at once.
  if (_claim.coins <= 0) return;
  if (_textField) _textField->SetText(RewardText(_claim));
  if (_panel) _panel->SetActive(true);
  _left = _showSeconds;
}

void DailyRewardPresenter::OnUpdate() {
  if (_left <= 0) return;
  _left -= sb::Time::UnscaledDeltaTime();
  if (_left <= 0 && _panel) _panel->SetActive(false);
}

void DailyRewardPresenter::Reflect(sb::TypeBuilder<DailyRewardPresenter>& t) {
  t.Field("_dailyReward", &DailyRewardPresenter::_dailyReward)
      .Required()
      .Field("_wallet", &DailyRewardPresenter::_wallet)
      .Required()
      .Field("_panel", &DailyRewardPresenter::_panel)
      .Field("_textField", &DailyRewardPresenter::_textField)
      .Field("_showSeconds", &DailyRewardPresenter::_showSeconds);
}

}  // namespace game
