// The menu's cards through a finger: what a card shows, buying, unlocking,
// and the picker that follows the centred card.

#include <string>

#include "engine/core/game_object.h"
#include "engine/services/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/economy/abbility_card_view.h"
#include "game/economy/wallet_so.h"
#include "game/menu/abbility_picker.h"
#include "game/menu/menu_fixture.h"
#include "game/menu/page_swiper.h"
#include "game/ui/ui_float_text.h"
#include "game/ui/ui_float_text_presenter.h"
#include "game/combat/abbility_info.h"

namespace game {
namespace {

// The catalogue, in order: Lasers (0 cards, always unlocked), Fireball 6 at
// 150, FistPunch 8 at 200, Tentacles 10 at 250, Wings 12 at 300.
constexpr int kTentaclesSlot = 3;
// Slots count from 0 and follow the dealt order, so these two hold only until an unlock moves a
// card forward.
constexpr int kWingsSlot = 4;

// Stores an owned card count under the ability's name plus the key suffix. The tests call it
// before Open(), so that the menu comes up with the count already in place.
void Own(const char* ability, int cards) {
  sb::Prefs::SetInt(std::string(ability) + "_unlocked_cards_amount_key", cards);
}

// Reads the cards as the player sees them, from the bar, texts, colours and outline found under
// each card's path, and buys by tapping the button, so that a disabled button blocks a purchase
// here as it would in play.
class MenuCards : public MenuFixture {
 protected:
  float Fill(int slot) { return ImageAt(CardPath(slot) + "/Price Panel/Bar/Fill").FillAmount(); }
  std::string Progress(int slot) { return Text(CardPath(slot) + "/Price Panel/Bar/Progress"); }
  sb::Color PriceColor(int slot) {
    return Find(CardPath(slot) + "/Price Panel/Buy Button/Price").GetComponent<sb::Label>()->GetColor();
  }
  bool Outlined(int slot) { return ImageAt(CardPath(slot) + "/Outline").Enabled(); }
  void Buy(int slot) { Tap(CardPath(slot) + "/Price Panel/Buy Button"); }
  // The floating texts of a card that are showing now.
  std::string Floating(int slot) {
    // Each text ends in a semicolon, so a single "+1" reads "+1;" and an exact comparison also
    // shows that no other text is floating.
    std::string shown;
    for (UIFloatText* t : Find(CardPath(slot) + "/Float Texts").GetComponent<UIFloatTextPresenter>()->GetComponentsInChildren<UIFloatText>(false))
      if (t->IsTweening()) shown += t->GetGameObject().GetComponent<sb::Label>()->Text() + ";";
    return shown;
  }
};

TEST_F(MenuCards, AFirstStartPicksTheFirstAbilityAndDealsTheCardsInCatalogueOrder) {
  Open();
  const char* expected[] = {"Lasers", "Fireball", "FistPunch", "Tentacles", "Wings"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Card(i).CurrentAbbility()->Name(), expected[i]);
  // Pages count from 1 and slots from 0, so the card in slot n is centred on page n + 1.
  EXPECT_EQ(Swiper().CurrentPage(), 1);
  EXPECT_TRUE(Outlined(0));
  // An unlocked ability has nothing left to buy, so its price panel is hidden, while the locked
  // cards show theirs.
  EXPECT_FALSE(Find(CardPath(0) + "/Price Panel").ActiveSelf());
  EXPECT_TRUE(Find(CardPath(1) + "/Price Panel").ActiveSelf());
  EXPECT_EQ(Text(CardPath(1) + "/Price Panel/Buy Button/Price"), "150");
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 0);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(BuyEnabled(i)) << i;
}

TEST_F(MenuCards, ThreeOfTenShowsAThirdOfABarThatSlidesToFourTenthsAfterAPurchase) {
  Own("Tentacles", 3);
  sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, 1000);
  Open();
  EXPECT_EQ(Progress(kTentaclesSlot), "3/10");
  EXPECT_NEAR(Fill(kTentaclesSlot), 0.3f, 1e-6f);

  // Centres the card first, as a buy button is enabled only on the centred card and only when the
  // balance covers the price.
  Swiper().ChangeCurrentPage(kTentaclesSlot + 1, false);
  ASSERT_TRUE(BuyEnabled(kTentaclesSlot));
  Buy(kTentaclesSlot);
  EXPECT_EQ(Progress(kTentaclesSlot), "4/10");
  EXPECT_EQ(Wallet().Balance(), 750);
  // The last balance keeps the amount from before the purchase: 1000, against 1000 - 250 = 750
  // now.
  EXPECT_EQ(Wallet().LastBalance(), 1000);
  EXPECT_NE(Floating(kTentaclesSlot).find("+1;"), std::string::npos);
  // The text jumps to 4/10 at once but the bar slides: still short of 0.4 here, between 0.32 and
  // 0.38 after a further 0.22 seconds, and at rest on 0.4 another 0.3 seconds later.
  EXPECT_LT(Fill(kTentaclesSlot), 0.4f - 1e-4f);
  StepSeconds(0.22f);
  EXPECT_GT(Fill(kTentaclesSlot), 0.32f);
  EXPECT_LT(Fill(kTentaclesSlot), 0.38f);
  StepSeconds(0.3f);
  EXPECT_NEAR(Fill(kTentaclesSlot), 0.4f, 1e-5f);
  EXPECT_EQ(sb::Prefs::GetInt(std::string("Tentacles") + game::AbbilityInfo::KEY_SUFFIX, -1), 4);
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 0) << "a locked card is never the pick";
}

TEST_F(MenuCards, ABalanceEqualToThePriceBuysAndThenGreysEveryLockedCard) {
  // Exactly the price of Fireball, which checks that the comparison includes equality.
  sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, 150);
  Open();
  // Taken while the card can still be afforded, as the colour that the greyed prices must differ
  // from later.
  const sb::Color able = PriceColor(1);
  Swiper().ChangeCurrentPage(2, false);
  ASSERT_TRUE(BuyEnabled(1));
  Buy(1);
  EXPECT_EQ(Wallet().Balance(), 0);
  EXPECT_EQ(Progress(1), "1/6");
  for (int slot = 1; slot < 5; ++slot) {
    EXPECT_FALSE(BuyEnabled(slot)) << slot;
    EXPECT_NE(PriceColor(slot), able) << slot;
    EXPECT_EQ(PriceColor(slot), PriceColor(1)) << slot;
  }
  Buy(1);  // the button is off: nothing happens
  EXPECT_EQ(Progress(1), "1/6");
}

TEST_F(MenuCards, TheLastCardUnlocksPicksAndJumpsTheStripToItsNewSlot) {
  // One short of the 12 that Wings needs, so a single purchase at 300 unlocks it and leaves 700 of
  // the 1000.
  Own("Wings", 11);
  sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, 1000);
  Open();
  Swiper().ChangeCurrentPage(kWingsSlot + 1, false);
  Buy(kWingsSlot);
  // The text floats on the card in the slot that was tapped, even though the new deal has already
  // given that slot to Tentacles.
  EXPECT_EQ(Floating(kWingsSlot), "+1;");
  // Unlocked abilities first, each group in catalogue order.
  const char* expected[] = {"Lasers", "Wings", "Fireball", "FistPunch", "Tentacles"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Card(i).CurrentAbbility()->Name(), expected[i]);
  EXPECT_EQ(Swiper().CurrentPage(), 2);
  // The pick is stored as the place in the catalogue, 4 for Wings, and not as its new slot 1. A
  // change in the dealt order therefore leaves the saved pick valid.
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 4);
  EXPECT_TRUE(Outlined(1));
  EXPECT_FALSE(Outlined(0));
  EXPECT_FALSE(Find(CardPath(1) + "/Price Panel").ActiveSelf());
  EXPECT_EQ(ImageAt(CardPath(1) + "/Icon").GetSprite(), Catalogue().Abbilities()[4].UnlockedIcon());
  EXPECT_EQ(Wallet().Balance(), 700);
}

TEST_F(MenuCards, ASecondQuickPurchaseFinishesTheFirstBarAtOnceThenSlidesOn) {
  Own("Tentacles", 3);
  sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, 1000);
  Open();
  Swiper().ChangeCurrentPage(kTentaclesSlot + 1, false);
  // Called directly because a tap would let frames of its own pass; this way only three lie
  // between the purchases, and the first slide is still running when the second one starts.
  Card(kTentaclesSlot).TryPurchase();
  Step(3);
  Card(kTentaclesSlot).TryPurchase();
  // The second purchase puts the bar on the first one's end value, 4/10, at once. The new slide to
  // 5/10 starts from there.
  EXPECT_NEAR(Fill(kTentaclesSlot), 0.4f, 1e-6f);
  StepSeconds(0.6f);
  EXPECT_NEAR(Fill(kTentaclesSlot), 0.5f, 1e-5f);
  EXPECT_EQ(Progress(kTentaclesSlot), "5/10");
}

TEST_F(MenuCards, ALockedCardInTheCentreKeepsTheLastPickAndOffersItsButtonOnlyWhenAffordable) {
  // Enough for Fireball at 150 but not for FistPunch at 200, so the two pages below differ only in
  // whether the centred card can be afforded.
  sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, 160);
  Open();
  Swiper().ChangeCurrentPage(3, false);  // FistPunch at 200: too dear
  EXPECT_TRUE(Outlined(0));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(BuyEnabled(i)) << i;
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 0);

  Swiper().ChangeCurrentPage(2, false);  // Fireball at 150
  EXPECT_TRUE(BuyEnabled(1));
  EXPECT_TRUE(Outlined(0));
  EXPECT_FALSE(Outlined(1));
  Swiper().ChangeCurrentPage(1, false);
  // The balance still covers Fireball, so it is the move away from the centre that turns the
  // button off.
  EXPECT_FALSE(BuyEnabled(1));
  EXPECT_TRUE(Outlined(0));
}

// A purchase that a finger starts and then drags away is no purchase.
TEST_F(MenuCards, ADragThatStartsOnTheBuyButtonMovesTheStripAndBuysNothing) {
  sb::Prefs::SetInt(game::WalletSO::WALLET_KEY, 1000);
  Open();
  Swiper().ChangeCurrentPage(2, false);
  const sb::Vec2 button = ScreenCentre(CardPath(1) + "/Price Panel/Buy Button");
  // PageWidth() is in canvas units and the drag in screen pixels, hence the factor. Moving left by
  // 0.6 of a page carries the strip from page 2 to page 3 once it has settled.
  Drag(button, button - sb::Vec2(0.6f * Swiper().PageWidth() * PixelsPerUnit(), 0));
  Settle();
  EXPECT_EQ(Swiper().CurrentPage(), 3);
  EXPECT_EQ(Wallet().Balance(), 1000);
  // Slot 2 is now centred and 1000 covers its price of 200, so the purchase is on offer there,
  // though none was made on the way.
  EXPECT_TRUE(BuyEnabled(2));
}

}  // namespace
}  // namespace game
