// Ability upgrades: the stats a template names, the level saved per ability,
// the purchase through the wallet, and the switcher building an upgraded
// ability while the template stays as designed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/fight_fixture.h"
#include "player/hero_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "game/abilities/lasers/laser.h"
#include "game/combat/abbilities_collection_so.h"
#include "engine/data/read_context.h"
#include "game/combat/abbilities_switcher.h"
#include "game/combat/abbility_info.h"
#include "game/combat/abbility_upgrade.h"
#include "game/combat/abbility_upgrade_offer.h"
#include "game/economy/wallet_so.h"
#include "game/player/player_controller.h"

namespace fight_test {
namespace {

using game::AbbilityInfo;
using game::AbbilityStat;
using game::AbbilityUpgrade;

// A number field of a live component, read the way an upgrade reads it.
double NumberOf(sb::Component& c, const std::string& field) {
  // The field is found by name through the component's runtime type, so a plain Component
  // reference is enough. The type must be registered.
  const sb::FieldInfo* f = sb::TypeRegistry::Instance().TypeOf(c)->FindField(field);
  // A misspelt field or one that holds no number fails the test here without ending it, and the 0
  // returned below keeps the missing getter from being called.
  EXPECT_TRUE(f && f->getNumber) << field;
  return f && f->getNumber ? f->getNumber(static_cast<sb::Object*>(&c)) : 0;
}

TEST(AbbilityUpgradeStats, DamageAndReachGrowAndTheCooldownShrinksToAFloor) {
  struct Case {
    AbbilityStat stat;
    double base, step;
    int level;
    double expected;
  };
  // Damage and reach add step times level: 14 + 10 * 1 = 24. The cooldown subtracts it: 0.5 - 10 *
  // 0.02 = 0.3. With a step of 0.1 it would reach -0.5, so it stops at 0.5 / 5 = 0.1. Level -3
  // counts as level 0.
  const Case cases[] = {
      {AbbilityStat::Damage, 14, 1, 0, 14},       {AbbilityStat::Damage, 14, 1, 10, 24},
      {AbbilityStat::Reach, 3.9, 0.1, 10, 4.9},  {AbbilityStat::Cooldown, 0.5, 0.02, 10, 0.3},
      {AbbilityStat::Cooldown, 0.5, 0.1, 10, 0.1},  // never below a fifth of the base
      {AbbilityStat::Damage, 14, 1, -3, 14},      // no level below the template
  };
  // The results are compared with a tolerance because steps such as 0.1 and 0.02 have no exact
  // binary value.
  for (const Case& c : cases)
    EXPECT_NEAR(AbbilityUpgrade::Upgraded(c.stat, c.base, c.step, c.level), c.expected, 1e-9)
        << static_cast<int>(c.stat) << " level " << c.level;
}

// Registers the component types before a test reads JSON that names them, and keeps saved values
// in memory, closed again after each test.
struct Templates : ::testing::Test {
  void SetUp() override {
    hero_test::RegisterTypes();
    sb::Prefs::OpenInMemory();
  }
  void TearDown() override { sb::Prefs::Close(); }
  sb::World world;
};

// Builds each catalogue entry's prefab, reads the numbers its stats point at, then applies several
// levels to the same object and compares every number with the one worked out from its base.
TEST_F(Templates, EveryAbilityNamesStatsThatALevelRaisesFromTheTemplateNotFromTheLastLevel) {
  std::string error;
  auto* catalogue = sb::Assets::Load<game::AbbilitiesCollectionSO>("data/abbilities.json", &error);
  ASSERT_TRUE(catalogue) << error;
  for (AbbilityInfo& entry : catalogue->Abbilities()) {
    SCOPED_TRACE(entry.Name());
    EXPECT_EQ(entry.MaxUpgradeLevel(), AbbilityInfo::kMaxUpgradeLevels);
    sb::GameObject* built = world.ActiveScene().Instantiate(*entry.AbbilityPrefab());
    // A failed ASSERT ends the whole test, so entries after a broken one are not checked in that
    // run; the trace above names the entry.
    ASSERT_TRUE(built);
    auto* upgrade = built->GetComponent<AbbilityUpgrade>();
    ASSERT_TRUE(upgrade);
    ASSERT_FALSE(upgrade->Stats().empty());
    // The bases must be read before the first Apply, because afterwards the fields hold upgraded
    // values. They are kept in the order of Stats(), so index i means the same stat in both lists.
    std::vector<double> bases;
    for (const auto& stat : upgrade->Stats()) {
      AbbilityUpgrade::Resolved r = upgrade->Resolve(stat);
      ASSERT_TRUE(r.field) << r.problem;
      // A step of 0 would make every level of this stat equal to the template.
      EXPECT_GT(stat._step, 0) << stat._field;
      bases.push_back(NumberOf(*r.component, stat._field));
    }
    // The levels go down on purpose. With a base of 14 and a step of 1 they must read 24, 17 and
    // 14; adding each level to the last value would give 24, 27 and 27.
    for (int level : {10, 3, 0}) {
      upgrade->Apply(level);
      for (size_t i = 0; i < bases.size(); ++i) {
        const auto& stat = upgrade->Stats()[i];
        const double want = AbbilityUpgrade::Upgraded(stat._stat, bases[i], stat._step, level);
        // The tolerance leaves room for a field that holds whole numbers, where rounding can move
        // the value by up to 0.5.
        EXPECT_NEAR(NumberOf(*upgrade->Resolve(stat).component, stat._field), want, 0.51) << stat._field << " " << level;
      }
    }
    sb::Destroy(built);
  }
}

// Each case becomes a small prefab whose upgrade component holds just that one stat. A bad stat
// must make Instantiate return null and log a single error naming the component and the problem.
TEST_F(Templates, ATemplateNamingNoUsableNumberIsRefusedWithThePlace) {
  struct Case {
    const char* stat;
    const char* problem;
  };
  // The first case is valid and shows that the surrounding prefab itself builds. FistPunchAbbility
  // is refused for being absent from this object, unlike NoSuchType, which is no type at all.
  const Case cases[] = {
      {R"({"_stat": "Reach", "_component": "SphereOverlapTargetFinder", "_field": "_radius", "_step": 0.1})", nullptr},
      {R"({"_stat": "Reach", "_component": "NoSuchType", "_field": "_radius", "_step": 0.1})", "is no component type"},
      {R"({"_stat": "Damage", "_component": "FistPunchAbbility", "_field": "_damage", "_step": 1})", "has no FistPunchAbbility"},
      {R"({"_stat": "Reach", "_component": "SphereOverlapTargetFinder", "_field": "_radiuss", "_step": 0.1})", "no number field"},
      {R"({"_stat": "Reach", "_component": "SphereOverlapTargetFinder", "_field": "_offset", "_step": 0.1})", "no number field"},
      {R"({"_stat": "Reach", "_component": "SphereOverlapTargetFinder", "_field": "_radius", "_step": -0.1})", "must not be negative"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Every case gets its own path, so that Load finds the prefab just added and not one from an
    // earlier case.
    const std::string path = "prefabs/upgrade_case_" + std::to_string(n++) + ".json";
    auto prefab = std::make_unique<sb::Prefab>();
    prefab->SetRoot(nlohmann::json::parse(std::string(R"({"name": "Ability", "components": [
        {"type": "SphereOverlapTargetFinder", "fields": {"_radius": 3}},
        {"type": "AbbilityUpgrade", "fields": {"_stats": [)") + c.stat + "]}}]}"));
    sb::Assets::Add(path, std::move(prefab));
    std::vector<std::string> errors;
    // The sink writes into the local list by reference, so it has to be removed before the list
    // goes out of scope. The line is copied into a string because a string_view does not own its
    // text.
    sb::Log::SetSink([&](bool isError, std::string_view line) {
      if (isError) errors.emplace_back(line);
    });
    sb::GameObject* built = world.ActiveScene().Instantiate(*sb::Assets::Load<sb::Prefab>(path));
    sb::Log::SetSink(nullptr);
    if (!c.problem) {
      EXPECT_TRUE(built) << c.stat;
      continue;
    }
    EXPECT_FALSE(built) << c.stat;
    // This is an ASSERT because errors[0] is read next. More than one error would mean that the
    // same fault was reported twice or that something else went wrong too.
    ASSERT_EQ(errors.size(), 1u) << c.stat;
    EXPECT_NE(errors[0].find("component 'AbbilityUpgrade'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
  }
}

struct Levels : ::testing::Test {
  void SetUp() override {
    sb::Prefs::OpenInMemory();
    // Three prices give levels 0 to 3. The price at index i buys the step from level i to level i
    // + 1.
    entry.SetUpgradePrices({100, 150, 150});
  }
  void TearDown() override { sb::Prefs::Close(); }
  AbbilityInfo entry{nullptr, nullptr, nullptr, 0, 0, 1, 1, 100, "Fist"};
  game::WalletSO wallet;
};

TEST_F(Levels, TheLevelIsSavedPerAbilityAndABadStoredLevelReadsAsNone) {
  EXPECT_EQ(entry.UpgradeLevel(), 0);
  EXPECT_FALSE(sb::Prefs::HasKey(entry.UpgradeKey())) << "reading stores nothing";
  EXPECT_EQ(entry.NextUpgradePrice(), 100);
  // At level 2 the next price is the one at index 2, the second 150. The key checked below is the
  // entry's name followed by a fixed ending.
  entry.SaveUpgradeLevel(2);
  EXPECT_EQ(sb::Prefs::GetInt("Fist_upgrade_level_key", -1), 2);
  EXPECT_EQ(entry.NextUpgradePrice(), 150);
  // These are the nearest values outside 0 to 3. Saving them is ignored, so the stored 2 stays.
  for (int bad : {-1, 4}) {
    entry.SaveUpgradeLevel(bad);
    EXPECT_EQ(entry.UpgradeLevel(), 2) << bad;
  }
  // Written straight to the prefs, since SaveUpgradeLevel would not store it. A level that is out
  // of range reads as 0 and is not cut down to 3.
  sb::Prefs::SetInt(entry.UpgradeKey(), 7);  // more levels than the catalogue offers now
  EXPECT_EQ(entry.UpgradeLevel(), 0);
  AbbilityInfo other{nullptr, nullptr, nullptr, 0, 0, 1, 1, 100, "Wings"};
  other.SetUpgradePrices({5});
  EXPECT_EQ(other.UpgradeLevel(), 0) << "each ability keeps its own level";
}

TEST_F(Levels, TheWalletSellsOneLevelAtATimeAllOrNothingAndNothingPastTheLast) {
  game::AbbilityUpgradeOffer offer(entry);
  // One coin short of the first price: neither the level nor the balance may change.
  wallet.SetBalance(99);
  wallet.Purchase(offer);
  EXPECT_EQ(entry.UpgradeLevel(), 0);
  EXPECT_EQ(wallet.Balance(), 99);

  // 400 is exactly 100 + 150 + 150, so the three purchases end at a balance of 0, which also shows
  // that a price equal to the balance can be paid.
  wallet.SetBalance(400);
  wallet.Purchase(offer);
  EXPECT_EQ(entry.UpgradeLevel(), 1);
  EXPECT_EQ(wallet.Balance(), 300);
  // LastBalance keeps the amount from before the purchase.
  EXPECT_EQ(wallet.LastBalance(), 400);
  wallet.Purchase(offer);
  wallet.Purchase(offer);
  EXPECT_EQ(entry.UpgradeLevel(), 3);
  EXPECT_EQ(wallet.Balance(), 0);
  // A price of -1 means there is nothing left to buy. It must not be taken for an affordable
  // price, or the purchase below would change the balance of 1000.
  EXPECT_EQ(offer.Price(), -1);
  wallet.SetBalance(1000);
  wallet.Purchase(offer);
  EXPECT_EQ(entry.UpgradeLevel(), 3);
  EXPECT_EQ(wallet.Balance(), 1000) << "the last level bought, nothing more is sold";
}

TEST(CatalogueUpgrades, MoreThanTenLevelsOrAFallingPriceIsRefused) {
  hero_test::RegisterTypes();
  // The check is taken from the type information and called directly, so the rules can be tried on
  // a catalogue built in code, without a JSON file.
  const sb::TypeInfo* type = sb::TypeRegistry::Instance().Find<game::AbbilitiesCollectionSO>();
  ASSERT_TRUE(type && type->check);
  struct Case {
    std::vector<int> prices;
    const char* problem;
  };
  // No prices at all and equal neighbours are allowed. Eleven prices are one too many, and in 10,
  // 30, 20 the fall is reported at index 2, the lower price.
  const Case cases[] = {
      {{}, nullptr},
      {{10, 20, 20, 30}, nullptr},
      {std::vector<int>(11, 5), "at most 10"},
      {{10, 30, 20}, "'_upgradePrices[2]' (20) is below"},
      {{-5, 10}, "must not be negative"},
  };
  for (const Case& c : cases) {
    game::AbbilitiesCollectionSO catalogue;
    // The null prefab does not disturb the check, as the two valid price lists pass with it.
    AbbilityInfo entry(nullptr, nullptr, nullptr, 0, 0, 1, 1, 100, "Fist");
    entry.SetUpgradePrices(c.prices);
    catalogue.SetAbbilities({entry});
    sb::ReadContext ctx("data/abbilities.json");
    const bool ok = type->check(catalogue, ctx);
    EXPECT_EQ(ok, c.problem == nullptr) << ctx.Error();
    if (c.problem) {
      EXPECT_NE(ctx.Error().find(c.problem), std::string::npos) << ctx.Error();
    }
  }
}

// A fight level whose catalogue holds only the lasers, with ten upgrade levels. The switcher is
// added after Build because the hub and the hero it is given exist only from then on.
struct UpgradedSwitch : FightLevel {
  void SetUp() override {
    FightLevel::SetUp();
    std::string error;
    lasers = sb::Assets::Load<sb::Prefab>("prefabs/abilities/lasers.json", &error);
    ASSERT_TRUE(lasers) << error;
    AbbilityInfo entry(lasers, nullptr, nullptr, 0, 0, 1, 1, 100, "Lasers");
    entry.SetUpgradePrices(std::vector<int>(10, 50));
    catalogue.SetAbbilities({entry});
    Build();
    switcher = Object("Hub").AddComponent<game::AbbilitiesSwitcher>();
    switcher->Set(&catalogue, &Get<game::PlayerController>("Hero"));
  }
  game::AbbilitiesCollectionSO catalogue;
  sb::Prefab* lasers = nullptr;
  game::AbbilitiesSwitcher* switcher = nullptr;
};

TEST_F(UpgradedSwitch, TheBoughtLevelIsOnTheAbilityTheLevelBuildsAndTheTemplateStaysAsDesigned) {
  // The level must be saved before the first Step, since that is when the switcher builds the
  // hero's ability and reads it.
  catalogue.Abbilities()[0].SaveUpgradeLevel(4);
  Step();
  game::Abbility* built = Get<game::PlayerController>("Hero").GetAbbility();
  ASSERT_TRUE(built);
  // The template's damage is 26 with a step of 2, so level 4 gives 34. The cooldown below falls
  // from 0.5 to 0.42.
  EXPECT_EQ(built->Damage(), 26 + 4 * 2);
  auto* laser = built->GetComponentInChildren<game::Laser>();
  ASSERT_TRUE(laser);
  EXPECT_NEAR(NumberOf(*laser, "_cooldown"), 0.5 - 4 * 0.02, 1e-6);

  // Built again at level 0: the values of the template as designed.
  catalogue.Abbilities()[0].SaveUpgradeLevel(0);
  // Builds the ability from the same prefab a second time. Had the first upgrade been written into
  // the prefab, this one would still show 34 and 0.42.
  switcher->SwitchAbbility(&catalogue.Abbilities()[0]);
  game::Abbility* plain = Get<game::PlayerController>("Hero").GetAbbility();
  // The old pointer is only compared, not followed, because the switch may have done away with
  // that ability.
  ASSERT_TRUE(plain && plain != built);
  EXPECT_EQ(plain->Damage(), 26);
  EXPECT_NEAR(NumberOf(*plain->GetComponentInChildren<game::Laser>(), "_cooldown"), 0.5, 1e-6);
}

}  // namespace
}  // namespace fight_test
