/*
 * Checks how the ability catalogue keeps its pick and card counts in Prefs, and how the switcher
 * turns that pick into an ability on the hero. The pick is stored as a position in the list, a
 * card count under a key made from the entry's name, so both outlive the objects that wrote them.
 * The early tests drive the catalogue and its entries directly; the later ones build a fight
 * level, step frames and tap digit keys. Prefs are kept in memory, and the catalogue tests rely on
 * starting with nothing stored.
 */
#include <gtest/gtest.h>

#include "combat/fight_fixture.h"
#include "player/hero_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/services/prefs.h"
#include "game/abilities/lasers/lasers_abbility.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/combat/abbilities_switcher.h"
#include "game/player/player_controller.h"

namespace fight_test {
namespace {

using game::AbbilitiesCollectionSO;
using game::AbbilityInfo;

// Builds an entry from just the values a test cares about. The defaults need 10 cards and open 2
// to 4 per reward; the name matters most, since the Prefs key comes from it.
AbbilityInfo Entry(const std::string& name, int cardsToUnlock = 10, int minOpen = 2, int maxOpen = 4,
                   sb::Prefab* prefab = nullptr) {
  return AbbilityInfo(prefab, nullptr, nullptr, cardsToUnlock, 0, minOpen, maxOpen, 100, name);
}

struct Catalogue : ::testing::Test {
  void SetUp() override { sb::Prefs::OpenInMemory(); }
  void TearDown() override { sb::Prefs::Close(); }
  // Names run A0, A1 and so on, so an entry's number is also its position.
  void Fill(int n) {
    std::vector<AbbilityInfo> entries;
    for (int i = 0; i < n; ++i) entries.push_back(Entry("A" + std::to_string(i)));
    catalogue.SetAbbilities(std::move(entries));
  }
  AbbilitiesCollectionSO catalogue;
};

TEST_F(Catalogue, ThePickDefaultsToTheFirstAndClampsWhatIsStored) {
  // An empty catalogue answers null for both the pick and any index, so callers must be ready for
  // that.
  EXPECT_EQ(catalogue.PickedAbbility(), nullptr);
  EXPECT_EQ(catalogue.AbbilityAtIndex(0), nullptr);
  Fill(5);
  EXPECT_EQ(catalogue.PickedAbbility(), &catalogue.Abbilities()[0]);
  EXPECT_FALSE(sb::Prefs::HasKey(AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY)) << "reading stores nothing";

  // Pairs of stored index and resulting position in a list of five: -3 rises to 0, while 5 and 99
  // drop to 4, the last entry. The index goes straight into Prefs, as a stale save would leave it,
  // and a direct lookup must clamp the same way.
  const std::pair<int, int> stored[] = {{-3, 0}, {0, 0}, {3, 3}, {4, 4}, {5, 4}, {99, 4}};
  for (auto [index, expected] : stored) {
    sb::Prefs::SetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, index);
    EXPECT_EQ(catalogue.AbblityIndex(catalogue.PickedAbbility()), expected) << index;
    EXPECT_EQ(catalogue.AbblityIndex(catalogue.AbbilityAtIndex(index)), expected) << index;
  }
}

TEST_F(Catalogue, WritingThePickStoresThePositionOfThatVeryEntry) {
  Fill(3);
  catalogue.SetPickedAbbility(&catalogue.Abbilities()[2]);
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 2);
  // Shares its name with the entry at position 1 but is another object. Entries are matched by
  // address, so neither this nor null moves the stored 2, and its index is -1.
  AbbilityInfo lookalike = Entry("A1");
  catalogue.SetPickedAbbility(&lookalike);
  catalogue.SetPickedAbbility(nullptr);
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 2);
  EXPECT_EQ(catalogue.AbblityIndex(&lookalike), -1);
}

TEST_F(Catalogue, OpenCardsKeepsTheRewardWithinItsBoundsAndTheTotal) {
  struct Case {
    int owned, amount, expected;
  };
  // Total 10, a reward opens 2 to 4 cards.
  const Case cases[] = {{3, 1, 5}, {3, 7, 7}, {9, 3, 10}, {10, 4, 10}, {0, 0, 2}, {0, 3, 3}};
  for (const Case& c : cases) {
    AbbilityInfo info = Entry("Fist");
    // The cases share one name and so one key; saving the owned count first wipes out the previous
    // case's result.
    info.SaveUnlockedCardsAmount(c.owned);
    info.OpenCards(c.amount);
    EXPECT_EQ(sb::Prefs::GetInt(info.Key(), -1), c.expected) << c.owned << " + " << c.amount;
  }
  // Minimum 5, maximum 3: a request for 1 opens 5. Applying the maximum last would give 3.
  AbbilityInfo crossed = Entry("Crossed", 10, 5, 3);
  crossed.OpenCards(1);
  EXPECT_EQ(crossed.LoadUnlockedCardsAmount(), 5) << "the minimum wins when the bounds cross";
}

TEST_F(Catalogue, CountsPersistPerNameAndNeverGoNegativeOrPastTheTotal) {
  AbbilityInfo info = Entry("Wings", 3);
  EXPECT_EQ(info.Key(), "Wings_unlocked_cards_amount_key");
  EXPECT_EQ(info.UnlockedCardsAmount(), 0);
  EXPECT_FALSE(sb::Prefs::HasKey(info.Key())) << "reading a count never stored stores nothing";

  info.SaveUnlockedCardsAmount(2);
  // A negative count is ignored, not clamped to 0: both the cached and the stored value stay at 2.
  info.SaveUnlockedCardsAmount(-1);
  EXPECT_EQ(info.CachedUnlockedCardsAmount(), 2);
  EXPECT_EQ(sb::Prefs::GetInt(info.Key()), 2);
  EXPECT_FALSE(info.IsUnlocked());

  info.OnPurchased();
  EXPECT_TRUE(info.IsUnlocked());
  // Buying again at 3 of 3 adds nothing, and a failed purchase takes nothing away.
  info.OnPurchased();
  info.OnPurchaseFailed();
  EXPECT_EQ(info.UnlockedCardsAmount(), 3);

  // A new object has seen none of the calls above, so its 3 can only come from the shared key.
  AbbilityInfo twin = Entry("Wings", 3);
  EXPECT_EQ(twin.UnlockedCardsAmount(), 3) << "entries with one name share one count";
}

// Runs without the fixture, so it opens and closes Prefs itself.
TEST(CatalogueAsset, ListsEveryAbilityOnceWithTheLasersFirstAndReady) {
  hero_test::RegisterTypes();
  sb::Prefs::OpenInMemory();
  std::string error;
  auto* catalogue = sb::Assets::Load<AbbilitiesCollectionSO>("data/abbilities.json", &error);
  ASSERT_TRUE(catalogue) << error;
  std::vector<std::string> names;
  for (AbbilityInfo& e : catalogue->Abbilities()) {
    names.push_back(e.Name());
    EXPECT_TRUE(e.AbbilityPrefab()) << e.Name();
    EXPECT_LE(e.MinOpenAmount(), e.MaxOpenAmount()) << e.Name();
  }
  // Order matters here as well as content: the pick is saved as a position, so reordering the
  // asset would make existing saves point at another ability.
  EXPECT_EQ(names, (std::vector<std::string>{"Lasers", "Fireball", "FistPunch", "Tentacles", "Wings"}));
  EXPECT_TRUE(catalogue->PickedAbbility()->IsUnlocked()) << "the first pick is playable from the start";
  sb::Prefs::Close();
}

// A fight level with a switcher on it. Positions 0 and 2 share the lasers prefab and need no
// cards; position 1 holds a prefab that carries no ability. The catalogue is filled before the
// switcher receives it, and nothing is equipped until a test steps the first frame.
struct Switcher : FightLevel {
  void SetUp() override {
    FightLevel::SetUp();
    std::string error;
    lasers = sb::Assets::Load<sb::Prefab>("prefabs/abilities/lasers.json", &error);
    placeholder = sb::Assets::Load<sb::Prefab>("prefabs/abilities/lasers_placeholder.json", &error);
    ASSERT_TRUE(lasers && placeholder) << error;
    catalogue.SetAbbilities({Entry("Lasers", 0, 1, 1, lasers), Entry("Ghost", 1, 1, 1, placeholder),
                             Entry("Lasers2", 0, 1, 1, lasers)});
    Build();
    switcher = Object("Hub").AddComponent<game::AbbilitiesSwitcher>();
    switcher->Set(&catalogue, &Get<game::PlayerController>("Hero"));
  }
  game::PlayerController& Hero() { return Get<game::PlayerController>("Hero"); }
  // The tap is injected before the step so that the switcher sees it within that frame.
  void Press(sb::Key key) {
    world.GetInput().InjectKeyTap(key);
    Step();
  }
  AbbilitiesCollectionSO catalogue;
  sb::Prefab* lasers = nullptr;
  sb::Prefab* placeholder = nullptr;
  game::AbbilitiesSwitcher* switcher = nullptr;
};

TEST_F(Switcher, TheFirstFramePutsThePickOnTheHeroAndStoresIt) {
  Step();
  game::Abbility* a = Hero().GetAbbility();
  ASSERT_TRUE(a);
  EXPECT_EQ(a, switcher->CurrentAbbility());
  EXPECT_TRUE(dynamic_cast<game::LasersAbbility*>(a));
  EXPECT_TRUE(a->GetTransform().IsChildOf(Hero().GetTransform()));
  // Reading the pick stores nothing, but equipping it does: the key was absent before this frame
  // and now holds 0.
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 0);
}

TEST_F(Switcher, DigitKeysSwitchPersistAndRefuseATemplateWithoutAnAbility) {
  Step();
  game::Abbility* first = Hero().GetAbbility();
  Press(sb::Key::Alpha3);
  game::Abbility* third = Hero().GetAbbility();
  // Both entries use the same prefab, so a different pointer shows that a new instance was made.
  EXPECT_NE(third, first);
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 2);
  Step();
  EXPECT_EQ(world.ActiveScene().FindObjectsOfType<game::LasersAbbility>().size(), 1u) << "the old one is gone";

  Press(sb::Key::Alpha2);
  EXPECT_EQ(Hero().GetAbbility(), third) << "a placeholder leaves the hero armed";
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 2);

  // Alpha6 means index 5, clamped to 2 in a list of three. That entry is already in use, yet
  // picking it again still replaces the instance.
  Press(sb::Key::Alpha6);  // past the end: the last entry
  EXPECT_NE(Hero().GetAbbility(), third);
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 2);
}

// --ability: the entry plays on the hero without being stored, even a locked
// one, and its cards stay; the player's own pick (a debug key here, the menu
// likewise) ends it and is stored as ever.
TEST_F(Switcher, APickForTheRunPlaysWithoutBeingStoredUntilThePlayerPicksAnother) {
  sb::Prefs::SetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, 0);
  // The reference stays good because the next line assigns into the same slot. The address has to
  // be the catalogue's own, since a run pick is matched by it.
  AbbilityInfo& locked = catalogue.Abbilities()[2];
  catalogue.Abbilities()[2] = Entry("Lasers2", 3, 1, 1, lasers);
  ASSERT_FALSE(locked.IsUnlocked());
  // Set before the first step, so the switcher's first frame equips this entry in place of the
  // stored 0.
  catalogue.SetRunPick(&locked);
  Step();
  EXPECT_TRUE(dynamic_cast<game::LasersAbbility*>(Hero().GetAbbility()));
  EXPECT_EQ(catalogue.PickedAbbility(), &locked);
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 0) << "not stored";
  EXPECT_FALSE(sb::Prefs::HasKey(locked.Key())) << "no cards given";
  EXPECT_FALSE(locked.IsUnlocked());

  // Has the name of a listed entry but not its address. Passing it also drops the run pick already
  // set, whereas an unknown entry given to SetPickedAbbility leaves the old pick alone.
  AbbilityInfo stranger = Entry("Lasers");
  catalogue.SetRunPick(&stranger);
  EXPECT_EQ(catalogue.RunPick(), nullptr) << "an entry of no catalogue is no pick";
  catalogue.SetRunPick(&locked);

  Press(sb::Key::Alpha1);
  EXPECT_EQ(catalogue.RunPick(), nullptr);
  EXPECT_EQ(catalogue.PickedAbbility(), &catalogue.Abbilities()[0]);
  // The entry still has 0 of its 3 cards, so digit keys pick and store locked entries too.
  Press(sb::Key::Alpha3);
  EXPECT_EQ(sb::Prefs::GetInt(game::AbbilitiesCollectionSO::PICKED_ABBILITY_INDEX_KEY, -1), 2)
      << "once the run pick is over, the same entry picked again is stored";
}

}  // namespace
}  // namespace fight_test
