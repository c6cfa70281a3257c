/*
 * Drives a reward slot built from two images and two labels through its two stages. PrepareView
 * shows the ability as it was before the reward, then Print switches the progress text at once and
 * lets the amount label count up over the following frames. The world has to be stepped for that
 * count to advance, which is what Run does. The static Progress function is checked on its own
 * without a world.
 */
#include "game/economy/card_reward_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/prefs.h"
#include "engine/ui/sprite.h"
#include "game/combat/abbility_info.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CardSlot : public ::testing::Test {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::SpriteAtlas::Install();
    auto& go = world.ActiveScene().CreateObject("Slot", nullptr, true);
    icon = world.ActiveScene().CreateObject("Icon", &go.GetTransform(), true).AddComponent<sb::Image>();
    amount = world.ActiveScene().CreateObject("Amount", &go.GetTransform(), true).AddComponent<sb::Label>();
    progress = world.ActiveScene().CreateObject("Progress", &go.GetTransform(), true).AddComponent<sb::Label>();
    bar = world.ActiveScene().CreateObject("Bar", &go.GetTransform(), true).AddComponent<sb::Image>();
    slot = go.AddComponent<CardRewardPresenter>();
    slot->SetParts(icon, amount, progress, bar);
  }
  void TearDown() override { sb::Prefs::Close(); }
  // Steps frames, recording each new text of the amount label.
  std::vector<std::string> Run(float seconds) {
    std::vector<std::string> texts;
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.Step(kFrame);
      // A text is kept when it differs from the one before it, so the front is the label after the
      // first step and the back is where the count ended.
      if (texts.empty() || texts.back() != amount->Text()) texts.push_back(amount->Text());
    }
    return texts;
  }

  sb::World world;
  sb::Image* icon = nullptr;
  sb::Label* amount = nullptr;
  sb::Label* progress = nullptr;
  sb::Image* bar = nullptr;
  CardRewardPresenter* slot = nullptr;
};

// 8 of 10 owned, a roll of 5 trimmed to the 2 missing: x2, 8/10 -> 10/10.
TEST_F(CardSlot, ARewardThatCompletesTheAbilityCountsItsTrimmedCardsAndFillsTheBar) {
  AbbilityInfo wings(nullptr, sb::SpriteAtlas::Get("icon_wings"), nullptr, 10, 0, 3, 5, 100, "Wings");
  wings.SaveUnlockedCardsAmount(8);
  CardReward reward(5, &wings);
  reward.Claim();
  ASSERT_EQ(reward.CardsToUnlock(), 2);

  // The reward is already claimed here, yet the view must still start from the 8 cards owned
  // before it: 8/10 and a bar at 0.8.
  slot->PrepareView(reward);
  EXPECT_EQ(icon->GetSprite(), sb::SpriteAtlas::Get("icon_wings"));
  EXPECT_FALSE(amount->Enabled());
  EXPECT_EQ(progress->Text(), "8/10");
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.8f);

  slot->Print(reward);
  EXPECT_TRUE(amount->Enabled());
  EXPECT_EQ(progress->Text(), "10/10");
  const std::vector<std::string> texts = Run(2.5f);
  EXPECT_EQ(texts.front(), "x0");
  EXPECT_EQ(texts.back(), "x2");
  EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);
}

// 3 of 6 gives 0.5, -2 is held at 0 and 9 of 6 at 1. A total of 0 gives 1 instead of a division by
// zero.
TEST(CardSlotProgress, IsClampedAndAnAbilityThatNeedsNoCardsReadsFull) {
  EXPECT_FLOAT_EQ(CardRewardPresenter::Progress(3, 6), 0.5f);
  EXPECT_FLOAT_EQ(CardRewardPresenter::Progress(-2, 6), 0.0f);
  EXPECT_FLOAT_EQ(CardRewardPresenter::Progress(9, 6), 1.0f);
  EXPECT_FLOAT_EQ(CardRewardPresenter::Progress(0, 0), 1.0f);
}

}  // namespace
}  // namespace game
