#pragma once
// DailyRewardPresenter: in the main menu, claims the day's reward when the
// menu first opens (DailyRewardSO: once a day, never twice) and, if it paid,
// shows _panel with "DAILY REWARD +75" and the streak for _showSeconds
// (unscaled). The panel takes no touches, so the menu under it plays on.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "game/economy/daily_reward_so.h"

namespace sb {
class GameObject;
class Label;
}  // namespace sb

namespace game {

class WalletSO;

class DailyRewardPresenter : public sb::Component {
 public:
  static std::string RewardText(const DailyRewardSO::Claim& claim);

  const DailyRewardSO::Claim& LastClaim() const { return _claim; }
  bool Showing() const { return _left > 0; }

  void OnFirstFrame() override;
  void OnUpdate() override;

  static void Reflect(sb::TypeBuilder<DailyRewardPresenter>& t);

 private:
  sb::Ref<DailyRewardSO> _dailyReward;
  sb::Ref<WalletSO> _wallet;
  sb::Ref<sb::GameObject> _panel;
  sb::Ref<sb::Label> _textField;
  float _showSeconds = 3.5f;

  DailyRewardSO::Claim _claim;
  float _left = 0;
};

}  // namespace game
