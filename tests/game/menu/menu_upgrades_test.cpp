// The upgrade part of the menu's cards through a finger: shown once an
// ability is unlocked, the level and the next price, a purchase, and the
// button that stays off when the balance or the levels run out.

#include <string>

#include "engine/core/game_object.h"
#include "engine/services/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/abbility_info.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/economy/wallet_so.h"
#include "game/menu/menu_fixture.h"
#include "game/menu/page_swiper.h"
#include "game/ui/custom_button.h"

namespace game {
namespace {

// Lasers are unlocked from the start and come first; their ten levels cost
// 120, 160, 210, ... 850. Fireball (slot 1) is locked on a first start.
class MenuUpgrades : public MenuFixture {
 protected:
  std::string Panel(int slot) { return CardPath(slot) + "/Upgrade Panel"; }
  bool Shown(int slot) { return Find(Panel(slot)).ActiveInHierarchy(); }
  std::string Level(int slot) { return Text(Panel(slot) + "/Level Bar/Level"); }
  std::string Price(int slot) { return Text(Panel(slot) + "/Upgrade Button/Price"); }
  bool UpgradeEnabled(int slot) {
    return Find(Panel(slot) + "/Upgrade Button").GetComponent<CustomButton>()->Enabled();
  }
  void Upgrade(int slot) {
    Tap(Panel(slot) + "/Upgrade Button");
    Step();
  }
  int SavedLevel(const char* ability) {
    return sb::Prefs::GetInt(std::string(ability) + AbbilityInfo::UPGRADE_LEVEL_KEY_SUFFIX, -1);
  }
};

TEST_F(MenuUpgrades, AnUnlockedCardShowsItsLevelAndNextPriceALockedOneItsCards) {
  Open();
  Step();
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ(Level(0), "LV 0/10");
  EXPECT_EQ(Price(0), "120");
  EXPECT_FALSE(UpgradeEnabled(0)) << "an empty wallet buys nothing";
  EXPECT_FALSE(Shown(1));
  EXPECT_TRUE(Find(CardPath(1) + "/Price Panel").ActiveSelf());
}

TEST_F(MenuUpgrades, ATapBuysOneLevelSavesItAndShowsTheNextPrice) {
  sb::Prefs::SetInt(WalletSO::WALLET_KEY, 300);
  Open();
  Step();
  ASSERT_TRUE(UpgradeEnabled(0));
  Upgrade(0);
  EXPECT_EQ(SavedLevel("Lasers"), 1);
  EXPECT_EQ(Wallet().Balance(), 180);
  EXPECT_EQ(Wallet().LastBalance(), 300);
  EXPECT_EQ(Level(0), "LV 1/10");
  EXPECT_EQ(Price(0), "160");
  EXPECT_NEAR(ImageAt(Panel(0) + "/Level Bar/Fill").FillAmount(), 0.1f, 1e-6f);
  Upgrade(0);
  EXPECT_EQ(SavedLevel("Lasers"), 2);
  EXPECT_EQ(Wallet().Balance(), 20);
  EXPECT_FALSE(UpgradeEnabled(0)) << "210 is more than the 20 left";
  Upgrade(0);
  EXPECT_EQ(SavedLevel("Lasers"), 2);
  EXPECT_EQ(Wallet().Balance(), 20);
}

TEST_F(MenuUpgrades, TheLastLevelShowsMaxAndSellsNothingMore) {
  sb::Prefs::SetInt(std::string("Lasers") + AbbilityInfo::UPGRADE_LEVEL_KEY_SUFFIX, 10);
  sb::Prefs::SetInt(WalletSO::WALLET_KEY, 5000);
  Open();
  Step();
  EXPECT_EQ(Level(0), "LV 10/10");
  EXPECT_EQ(Price(0), "MAX");
  EXPECT_FALSE(UpgradeEnabled(0));
  Upgrade(0);
  EXPECT_EQ(Wallet().Balance(), 5000);
}

TEST_F(MenuUpgrades, TheCardThatUnlocksShowsItsUpgradesFromThenOn) {
  sb::Prefs::SetInt(std::string("Fireball") + AbbilityInfo::KEY_SUFFIX, 5);
  sb::Prefs::SetInt(WalletSO::WALLET_KEY, 1000);
  Open();
  Swiper().ChangeCurrentPage(2, false);
  Step();
  EXPECT_FALSE(Shown(1));
  Tap(CardPath(1) + "/Price Panel/Buy Button");
  Step(2);
  // The strip was dealt again: the fireball now sits in the second slot, unlocked and picked.
  ASSERT_EQ(Card(1).CurrentAbbility()->Name(), "Fireball");
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(Price(1), "150");
  EXPECT_TRUE(UpgradeEnabled(1));
  EXPECT_FALSE(UpgradeEnabled(0)) << "only the picked card's button is live";
}

}  // namespace
}  // namespace game
