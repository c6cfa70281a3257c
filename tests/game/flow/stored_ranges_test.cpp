// Every stored key read back out of its range: the value it reads as, and
// one log line naming the key (not one a read).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/ui/label.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/balance_presenter.h"
#include "game/economy/wallet_so.h"
#include "game/flow/level_loader_so.h"
#include "game/ui/stored_switch.h"
#include "game/ui/vibration_controller.h"

namespace game {
namespace {

// What the read functions below work on. The world comes after the wallet, so it is destroyed
// first and the presenter in it never outlives the wallet it points to.
struct Stores {
  LevelLoaderSO levels;  // three levels
  AbbilitiesCollectionSO catalogue;  // five abilities of 10 cards each
  WalletSO wallet;
  sb::World world;
  BalancePresenter* presenter = nullptr;
};

// One bad stored value and what it should read as. The type held in stored decides whether it is
// saved as an int or as text, and name becomes part of the test's name, so it must be unique and
// hold no spaces.
struct RangeCase {
  const char* name;
  const char* key;
  std::variant<int, const char*> stored;
  std::function<int(Stores&)> read;
  int readsAs;
};

class StoredRanges : public ::testing::TestWithParam<RangeCase> {
 protected:
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    sb::Log::SetSink([this](bool isError, std::string_view line) {
      if (isError) errors.emplace_back(line);
    });
    s.levels.SetScenes({4, 5, 6});
    std::vector<AbbilityInfo> entries;
    // The braces build two-character names, A0 to A4. A name is the front part of its ability's
    // saved keys, hence "A2_unlocked_cards_amount_key" in the cases.
    for (char name : std::string("01234")) entries.emplace_back(nullptr, nullptr, nullptr, 10, 0, 1, 2, 100, std::string{'A', name});
    s.catalogue.SetAbbilities(std::move(entries));
    auto& go = s.world.ActiveScene().CreateObject("Balance", nullptr, true);
    s.presenter = go.AddComponent<BalancePresenter>();
    s.presenter->SetLabel(go.AddComponent<sb::Label>());
    s.presenter->SetWallet(&s.wallet);
    // A balance other than 0 shows where a bad printed balance falls back to: the wallet's 70, not
    // zero. The wallet's own case overwrites it.
    sb::Prefs::SetInt(WalletSO::WALLET_KEY, 70);
  }
  void TearDown() override {
    // The sink writes to errors, so it is removed while the fixture still exists.
    sb::Log::SetSink(nullptr);
    sb::Prefs::Close();
  }

  Stores s;
  std::vector<std::string> errors;
};

TEST_P(StoredRanges, ReadsAsItsDefaultWithOneLogLine) {
  const RangeCase& c = GetParam();
  if (const int* i = std::get_if<int>(&c.stored)) sb::Prefs::SetInt(c.key, *i);
  else sb::Prefs::SetString(c.key, std::get<const char*>(c.stored));
  // Read twice on purpose: both reads must give the same value, but only one line may be logged
  // between them.
  EXPECT_EQ(c.read(s), c.readsAs);
  EXPECT_EQ(c.read(s), c.readsAs);
  ASSERT_EQ(errors.size(), 1u);
  // The key is searched for with its quotes, so that "wallet" is not found inside "old_wallet".
  std::string quoted(1, '"');
  quoted.append(c.key).push_back('"');
  EXPECT_NE(errors[0].find(quoted), std::string::npos) << errors[0];
}

// Each function reads one key through the code that owns it and returns an int, so that a single
// test body can serve the whole table. The switches come back as 1 or 0.
int Unlocked(Stores& s) { return s.levels.UnlockedLevelIndex(); }
int LastPlayed(Stores& s) { return s.levels.LastPlayedSceneIndex(); }
int Mission(Stores& s) { return s.levels.CurrentLevel(); }
// The pick is returned as an ability, so it is turned back into its place in the catalogue to
// compare.
int Picked(Stores& s) { return s.catalogue.AbblityIndex(s.catalogue.PickedAbbility()); }
// Entry 2 is the ability named A2, whose key the card cases write.
int Cards(Stores& s) { return s.catalogue.Abbilities()[2].LoadUnlockedCardsAmount(); }
int Balance(Stores& s) { return s.wallet.Balance(); }
int OldBalance(Stores& s) { return s.wallet.LastBalance(); }
int Printed(Stores& s) { return s.presenter->LastPritnedBalance(); }
// The default passed is true, so a text that is no boolean reads as 1.
int Vibration(Stores&) { return LoadStoredSwitch(VibrationController::kStateKey, true) ? 1 : 0; }
int Sound(Stores&) { return LoadStoredSwitch("sound_state", true) ? 1 : 0; }

// The upper ends differ. With three levels, 3 is a valid unlocked index, meaning all are done, but
// not a valid last pick, which must be a position from 0 to 2. Some values fall back to a default,
// while the pick and the card count move to the nearest allowed one: 99 becomes 4 and 25 becomes
// 10.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredRanges,
    ::testing::Values(
        // Past the level list is no position: the start, not "all done".
        RangeCase{"UnlockedPastTheLevels", LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX, 99, Unlocked, 0},
        RangeCase{"UnlockedNegative", LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX, -4, Unlocked, 0},
        RangeCase{"UnlockedText", LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX, "2", Unlocked, 0},
        RangeCase{"LastPlayedPastTheLevels", LevelLoaderSO::LAST_PLAYED_SCENE_INDEX, 99, LastPlayed, 0},
        RangeCase{"LastPlayedOnePastTheEnd", LevelLoaderSO::LAST_PLAYED_SCENE_INDEX, 3, LastPlayed, 0},
        RangeCase{"LastPlayedNegative", LevelLoaderSO::LAST_PLAYED_SCENE_INDEX, -4, LastPlayed, 0},
        RangeCase{"MissionBelowOne", LevelLoaderSO::CURRENT_LEVEL_KEY, 0, Mission, 1},
        // The pick takes the nearest entry of the catalogue, as a shortened catalogue would.
        RangeCase{"PickPastTheCatalogue", AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, 99, Picked, 4},
        RangeCase{"PickNegative", AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -7, Picked, 0},
        RangeCase{"PickText", AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, "Lasers", Picked, 0},
        RangeCase{"CardsNegative", "A2_unlocked_cards_amount_key", -3, Cards, 0},
        // More cards than the ability needs (it needs fewer now): still unlocked.
        RangeCase{"CardsPastTheTotal", "A2_unlocked_cards_amount_key", 25, Cards, 10},
        RangeCase{"BalanceNegative", WalletSO::WALLET_KEY, -9, Balance, 0},
        RangeCase{"OldBalanceNegative", WalletSO::OLD_WALLET_KEY, -9, OldBalance, 0},
        RangeCase{"PrintedBalanceNegative", BalancePresenter::LAST_PRINTED_AMOUNT_KEY, -9, Printed, 70},
        RangeCase{"VibrationNotABoolean", "vibration_state", "sometimes", Vibration, 1},
        RangeCase{"SoundNotABoolean", "sound_state", "loud", Sound, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A value in range reads as it is and costs no log line, at both ends.
TEST_F(StoredRanges, ValuesAtTheEndsOfTheirRangesReadAsStored) {
  // The index may equal the number of levels, so 3 is kept and counts as completed, where 99 would
  // read as 0.
  sb::Prefs::SetInt(LevelLoaderSO::LAST_UNLOCKED_LEVEL_INDEX, 3);
  EXPECT_TRUE(s.levels.IsAllLevelsCompleted());
  sb::Prefs::SetInt(LevelLoaderSO::LAST_PLAYED_SCENE_INDEX, 2);
  EXPECT_EQ(s.levels.LastPlayedSceneIndex(), 2);
  sb::Prefs::SetInt(AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, 4);
  EXPECT_EQ(Picked(s), 4);
  sb::Prefs::SetInt("A2_unlocked_cards_amount_key", 10);
  EXPECT_EQ(Cards(s), 10);
  // A stored 0 is a real printed balance and must not be taken for a missing one, which the
  // wallet's 70 would reveal.
  sb::Prefs::SetInt(BalancePresenter::LAST_PRINTED_AMOUNT_KEY, 0);
  EXPECT_EQ(Printed(s), 0);
  // Spaces around the word are accepted. The default is true, so a false can only have come from
  // the stored text.
  sb::Prefs::SetString("vibration_state", " false ");
  EXPECT_FALSE(LoadStoredSwitch("vibration_state", true));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace game
