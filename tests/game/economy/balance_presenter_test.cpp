/*
 * Checks how the menu's balance label prints and counts, and which amount a count starts from.
 * Tests seed the stored balance, the balance before it and the last printed amount, then open the
 * label and step frames while recording its texts. Later changes go through the wallet, which the
 * presenter listens to. The last test covers the mission label.
 */
#include "game/economy/balance_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/services/prefs.h"
#include "engine/ui/label.h"
#include "game/combat/i_costable.h"
#include "game/economy/current_level_presenter.h"
#include "game/economy/wallet_so.h"

namespace game {
namespace {

class BalanceLabel : public ::testing::Test {
 protected:
  void SetUp() override { sb::Prefs::OpenInMemory(); }
  void TearDown() override { sb::Prefs::Close(); }

  // Writes the prefs directly, past the wallet, so no listener hears of it. Call it before Open,
  // as the presenter reads these values when it starts.
  void Store(int balance, int old) {
    sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, balance);
    sb::Prefs::SetInt(game::WalletSO::OLD_WALLET_KEY, old);
  }
  // The menu label's object: the presenter starts on the next frame.
  void Open() {
    auto& go = world.ActiveScene().CreateObject("Balance", nullptr, true);
    label = go.AddComponent<sb::Label>();
    presenter = go.AddComponent<BalancePresenter>();
    presenter->SetLabel(label);
    presenter->SetWallet(&wallet);
  }
  // Steps frames, recording each new text of the label.
  std::vector<std::string> Run(float seconds) {
    // Only changes are kept, so a label that never moves gives one entry. Run(1 / 60.0f) steps
    // exactly one frame.
    std::vector<std::string> texts;
    for (float t = 0; t < seconds; t += 1 / 60.0f) {
      world.Step(1 / 60.0f);
      if (texts.empty() || texts.back() != label->Text()) texts.push_back(label->Text());
    }
    return texts;
  }

  WalletSO wallet;
  // Members are destroyed in reverse order, so the scene's presenters go while the wallet they
  // listen to still exists.
  sb::World world;
  sb::Label* label = nullptr;
  BalancePresenter* presenter = nullptr;
};

TEST_F(BalanceLabel, AFirstStartPrintsTheBalanceWithoutCounting) {
  Store(1234, 0);
  Open();
  EXPECT_EQ(Run(1 / 60.0f), std::vector<std::string>{"1.23K"});
  EXPECT_EQ(sb::Prefs::GetInt(game::BalancePresenter::LAST_PRINTED_AMOUNT_KEY, -1), 1234);
}

// The last printed amount equals the balance, so the old value of 100 is not used. 12345 is
// rounded to 12.35K.
TEST_F(BalanceLabel, AnUnchangedBalanceIsPrintedAtOnce) {
  Store(12345, 100);
  sb::Prefs::SetInt(game::BalancePresenter::LAST_PRINTED_AMOUNT_KEY, 12345);
  Open();
  EXPECT_EQ(Run(1.0f), std::vector<std::string>{"12.35K"});
}

// Two paid runs without visiting the menu count from the balance before the
// second run, not from the label's last value.
TEST_F(BalanceLabel, ANewBalanceCountsFromTheOldWalletAndIsRememberedAsTheCountStarts) {
  sb::Prefs::SetInt(game::BalancePresenter::LAST_PRINTED_AMOUNT_KEY, 100);
  Store(250, 180);
  Open();
  world.Step(1 / 60.0f);
  // The new amount is stored while the label still shows 180, so leaving the menu in the middle of
  // a count does not repeat it.
  EXPECT_EQ(sb::Prefs::GetInt(game::BalancePresenter::LAST_PRINTED_AMOUNT_KEY, -1), 250);
  EXPECT_EQ(label->Text(), "180");
  const std::vector<std::string> texts = Run(1.0f);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.back(), "250");
  for (const std::string& t : texts) {
    // All values here stay below 1000 and print as plain digits, which stoi can read.
    const int v = std::stoi(t);
    EXPECT_GE(v, 180);
    EXPECT_LE(v, 250);
  }
}

TEST_F(BalanceLabel, CountingPastAThousandSwitchesToTheShortForm) {
  sb::Prefs::SetInt(game::BalancePresenter::LAST_PRINTED_AMOUNT_KEY, 900);
  Store(1100, 900);
  Open();
  const std::vector<std::string> texts = Run(1.0f);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "900");
  EXPECT_EQ(texts.back(), "1.10K");
  bool sawShort = false;
  for (const std::string& t : texts) {
    if (t.back() == 'K') {
      sawShort = true;
    } else {
      EXPECT_FALSE(sawShort) << "plain digits after the short form: " << t;
    }
  }
}

TEST_F(BalanceLabel, APurchaseCountsDownFromTheBalanceBefore) {
  Store(500, 0);
  Open();
  // Gives the presenter frames to start and listen; the purchase below has to reach it.
  Run(0.1f);
  struct Card : ICostable {
    int Price() const override { return 200; }
    void OnPurchased() override {}
    void OnPurchaseFailed() override {}
  } card;
  wallet.Purchase(card);
  // The label shows the starting value at once, before another frame runs.
  EXPECT_EQ(label->Text(), "500");
  const std::vector<std::string> texts = Run(1.0f);
  EXPECT_EQ(texts.back(), "300");
  EXPECT_EQ(sb::Prefs::GetInt(game::BalancePresenter::LAST_PRINTED_AMOUNT_KEY, -1), 300);
}

// A change in the middle of a count starts over from the new "before" value;
// the older count must not keep writing the label.
TEST_F(BalanceLabel, AChangeDuringACountReplacesIt) {
  Store(0, 0);
  Open();
  Run(0.1f);
  wallet.Replenish(1000);
  Run(0.2f);
  wallet.Replenish(10);
  const std::vector<std::string> texts = Run(1.0f);
  EXPECT_EQ(texts.back(), "1.01K");
  // The second count goes from 1000 to 1010, so just two short forms can appear. A leftover first
  // count would write smaller amounts.
  for (const std::string& t : texts) EXPECT_TRUE(t == "1.00K" || t == "1.01K") << t;
}

TEST_F(BalanceLabel, ALabelOfAnUnloadedSceneStopsListening) {
  Store(5, 0);
  Open();
  Run(0.1f);
  // The new scene destroys the label while the wallet lives on, so the presenter has to
  // unsubscribe as it goes.
  world.NewScene();
  wallet.Replenish(10);  // would touch the destroyed label if still subscribed
  world.StepFrames(36);
  EXPECT_EQ(wallet.Balance(), 15);
}

TEST_F(BalanceLabel, TheMissionLabelShowsMissionOneOnAFirstStart) {
  LevelLoaderSO levels;
  auto& go = world.ActiveScene().CreateObject("Mission", nullptr, true);
  auto* text = go.AddComponent<sb::Label>();
  auto* mission = go.AddComponent<CurrentLevelPresenter>();
  mission->SetLabel(text);
  mission->SetLevelLoader(&levels);
  // Nothing is stored in the fresh prefs, so this is the first level. Print is called again after
  // completion to pick up the new number.
  mission->Print();
  EXPECT_EQ(text->Text(), "MISSION 1");
  levels.CompleteCurrentLevel();
  mission->Print();
  EXPECT_EQ(text->Text(), "MISSION 2");
}

}  // namespace
}  // namespace game
