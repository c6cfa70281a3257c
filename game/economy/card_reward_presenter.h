#pragma once
// CardRewardPresenter: one card-reward slot of the result screen. PrepareView
// shows the ability's cards as they were before the run's reward (the reward
// is already booked when it runs); Print counts the reward up, jumps the
// progress text to the new count and fills the bar to it.

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/economy/card_reward.h"

namespace game {

class CardRewardPresenter : public sb::Component {
 public:
  static constexpr float BAR_FILL_SECONDS = 0.5f;

  void PrepareView(const CardReward& reward);
  void Print(const CardReward& reward);

  // owned / needed clamped to 0..1; an ability that needs no cards reads full.
  static float Progress(int owned, int needed);

  void SetParts(sb::Image* icon, sb::Label* unlockAmount, sb::Label* unlockProgress, sb::Image* bar) {
    _icon.Reset(icon), _unlockAmount.Reset(unlockAmount), _unlockProgress.Reset(unlockProgress),
        _unlockProgressBar.Reset(bar);
  }
  void SetCounterSpeed(float seconds) { _counterSpeed = seconds; }

  static void Reflect(sb::TypeBuilder<CardRewardPresenter>& t);

 private:
  void PrintProgress(int owned, int needed);

  sb::Ref<sb::Image> _icon;
  sb::Ref<sb::Label> _unlockAmount;
  sb::Ref<sb::Label> _unlockProgress;
  sb::Ref<sb::Image> _unlockProgressBar;
  float _counterSpeed = 2;
  sb::Tween _count;
  sb::Tween _fill;
};

}  // namespace game
