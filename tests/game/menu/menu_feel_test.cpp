// The menu's answers to a finger: a price the wallet cannot pay is refused
// where it is seen, and the card that completes an ability celebrates.

#include <string>

#include "engine/core/game_object.h"
#include "engine/graphics/particle_system.h"
#include "engine/services/prefs.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/wallet_so.h"
#include "game/feel/celebration.h"
#include "game/feel/price_refusal.h"
#include "game/ui/player_settings.h"
#include "game/menu/menu_fixture.h"
#include "game/menu/page_swiper.h"

namespace game {
namespace {

constexpr int kFireballSlot = 1;  // 6 cards at 150
constexpr int kWingsSlot = 4;     // 12 cards at 300

// Each test opens the menu with a chosen balance on one card's page, taps that card's buy button,
// and reads back the refusal count, the price colour and the button's position.
class MenuFeel : public MenuFixture {
 protected:
  // The setting is put back while the store is still open, because the base teardown closes it; a
  // later test then starts with motion on again.
  void TearDown() override {
    PlayerSettings::SetReduceMotion(false);
    MenuFixture::TearDown();
  }
  std::string Button(int slot) { return CardPath(slot) + "/Price Panel/Buy Button"; }
  PriceRefusal& Refusal(int slot) { return *Find(Button(slot)).GetComponent<PriceRefusal>(); }
  sb::Color PriceColor(int slot) { return Find(Button(slot) + "/Price").GetComponent<sb::Label>()->GetColor(); }
  sb::Vec2 ButtonAt(int slot) { return dynamic_cast<sb::RectTransform&>(Find(Button(slot)).GetTransform()).AnchoredPosition(); }
  // The balance is written before Open so the menu is built with it. Pages count from 1 and slots
  // from 0, so slot 4 is brought up as page 5.
  void OpenOn(int slot, int balance) {
    sb::Prefs::SetInt(WalletSO::WALLET_KEY, balance);
    Open();
    Swiper().ChangeCurrentPage(slot + 1, false);
    Step();
  }
};

TEST_F(MenuFeel, ATapOnAPriceTheWalletCannotPayShakesTheButtonAndReddensThePriceThenSettles) {
  OpenOn(kFireballSlot, 40);
  const sb::Color price = PriceColor(kFireballSlot);
  const sb::Vec2 rest = ButtonAt(kFireballSlot);
  Tap(Button(kFireballSlot));
  EXPECT_EQ(Refusal(kFireballSlot).Refusals(), 1);
  Step(2);
  // Two frames after the tap the effect is still running; by the end of the 0.6 s below, colour
  // and position must equal the values taken before it.
  EXPECT_GT(PriceColor(kFireballSlot).r, PriceColor(kFireballSlot).b + 0.3f) << "the price turns red";
  EXPECT_NE(ButtonAt(kFireballSlot), rest);
  StepSeconds(0.6f);
  EXPECT_EQ(ButtonAt(kFireballSlot), rest);
  EXPECT_EQ(PriceColor(kFireballSlot), price);
  EXPECT_EQ(Wallet().Balance(), 40);
}

TEST_F(MenuFeel, AnAffordablePriceBuysWithoutARefusal) {
  OpenOn(kFireballSlot, 1000);
  Tap(Button(kFireballSlot));
  EXPECT_EQ(Refusal(kFireballSlot).Refusals(), 0);
  // The balance starts at 1000 and one card costs 150, which leaves 850.
  EXPECT_EQ(Wallet().Balance(), 850);
}

TEST_F(MenuFeel, WithReduceMotionTheRefusedButtonKeepsStillAndOnlyThePriceReddens) {
  OpenOn(kFireballSlot, 0);
  // Switched on after the menu is built, so the refusal has to heed the setting as it stands at
  // the tap.
  PlayerSettings::SetReduceMotion(true);
  const sb::Vec2 rest = ButtonAt(kFireballSlot);
  Tap(Button(kFireballSlot));
  Step(3);
  EXPECT_EQ(Refusal(kFireballSlot).Refusals(), 1);
  EXPECT_EQ(ButtonAt(kFireballSlot), rest);
  // The red price shows that the refusal is still playing, so the button is still by choice and
  // has not merely settled already.
  EXPECT_GT(PriceColor(kFireballSlot).r, PriceColor(kFireballSlot).b + 0.3f);
}

TEST_F(MenuFeel, TheCardThatCompletesAnAbilityCelebratesItsUnlock) {
  // With 11 of the 12 cards saved, the single purchase below completes the set.
  sb::Prefs::SetInt("Wings_unlocked_cards_amount_key", 11);
  OpenOn(kWingsSlot, 1000);
  // Fetched before the tap, so the count is read from the very card that was tapped.
  Celebration& party = *Find(CardPath(kWingsSlot)).GetComponent<Celebration>();
  Tap(Button(kWingsSlot));
  EXPECT_EQ(party.Plays(), 1);
  Step(3);
  EXPECT_GT(Find("Unlock Confetti").GetComponent<sb::ParticleSystem>()->ParticleCount(), 0);
  // A card bought short of the set is no unlock.
  for (int slot = 0; slot < 5; ++slot)
    if (slot != kWingsSlot) {
      EXPECT_EQ(Find(CardPath(slot)).GetComponent<Celebration>()->Plays(), 0) << slot;
    }
}

}  // namespace
}  // namespace game
