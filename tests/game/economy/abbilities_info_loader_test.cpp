/*
 * Checks the order in which abilities are dealt to a row of cards, by reading the names back from
 * the cards after loading.
 */
#include "game/economy/abbilities_info_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/services/prefs.h"
#include "game/combat/abbilities_collection_so.h"
#include "game/economy/abbility_card_presenter.h"
#include "game/combat/abbility_info.h"

namespace game {
namespace {

TEST(AbbilitiesInfoLoader, UnlockedAbilitiesComeFirstAndEachGroupKeepsCatalogueOrder) {
  sb::Prefs::OpenInMemory();
  AbbilitiesCollectionSO catalogue;
  std::vector<AbbilityInfo> entries;
  for (const char* name : {"L1", "U1", "L2", "U2", "L3"}) {
    entries.emplace_back(nullptr, nullptr, nullptr, 2, 0, 1, 1, 10, name);
    // The key is spelled out here, so a change to the stored key's format would fail the test. The
    // prefs must be written before Init reads them.
    if (name[0] == 'U') sb::Prefs::SetInt(std::string(name) + "_unlocked_cards_amount_key", 2);
  }
  catalogue.SetAbbilities(std::move(entries));
  sb::World world;
  sb::Scene& scene = world.NewScene("cards");
  std::vector<sb::Ref<AbbilityCardPresenter>> cards;
  for (int i = 0; i < 5; ++i) cards.emplace_back(scene.CreateObject("Card").AddComponent<AbbilityCardPresenter>());
  auto* loader = scene.CreateObject("Loader").AddComponent<AbbilitiesInfoLoader>();
  loader->SetCollection(&catalogue);
  loader->Init(cards);
  auto names = [&] {
    std::string s;
    for (auto& c : cards) s += c->CurrentAbbility()->Name() + " ";
    return s;
  };
  EXPECT_EQ(names(), "U1 U2 L1 L2 L3 ");
  sb::Prefs::SetInt(std::string("L2") + game::AbbilityInfo::KEY_SUFFIX, 2);
  // The new count takes effect on a reload. L2 lands between U1 and U2, its catalogue place, and
  // not behind the abilities unlocked earlier.
  loader->LoadInfo();
  EXPECT_EQ(names(), "U1 L2 U2 L1 L3 ");
  sb::Prefs::Close();
}

}  // namespace
}  // namespace game
