/*
 * Exercises damage on a receiver: the roll formula first, then whole hits through a live scene.
 * The fixture builds a receiver whose reports go into a shared log as text, so one comparison
 * checks amounts, remaining health and the order of events together. Hits arrive through the
 * fixture's attacker, through a second one, or as a bare null. Draw offsets are stored beside the
 * log so a roll can be computed again from its own draw.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/time/time.h"
#include "game/combat/character_attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/player/hero_fixture.h"

namespace {

using game::DamageReciever;

// For damage 20 the range is 18 to 22, so r 0.25 gives 18 + 4 * 0.25 = 19, while 0.999 gives
// 21.996 and is cut to 21. Only the row with r at 1 reaches the top.
TEST(DamageRoll, TruncatedRollWithinTheSpread) {
  struct Case {
    int damage;
    float r;
    int expected;
  };
  const Case cases[] = {
      {9, 0, 9},       {9, 1, 9},        // below 10 there is no spread at all
      {10, 0, 9},      {10, 0.49f, 9},   {10, 0.5f, 10}, {10, 0.99f, 10}, {10, 1, 11},
      {15, 0.25f, 14}, {15, 0.5f, 15},   {15, 1, 16},
      {20, 0, 18},     {20, 0.24f, 18},  {20, 0.25f, 19}, {20, 0.49f, 19}, {20, 0.5f, 20},
      {20, 0.74f, 20}, {20, 0.75f, 21},  {20, 0.999f, 21}, {20, 1, 22},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DamageReciever::RollDamage(c.damage, 0.1f, c.r), c.expected) << c.damage << " at r " << c.r;
}

struct Damage : ::testing::Test {
  // An inactive object lets the fields be set before the creation step.
  DamageReciever* MakeReciever(int health) {
    sb::GameObject& go = world.ActiveScene().CreateObject("Target");
    go.SetActive(false);
    auto* r = go.AddComponent<Probe>();
    r->Set(health);
    // Activation runs the creation step, which takes the maximum from the health set above.
    go.SetActive(true);
    // Health is read inside the callback, so the log proves it was already lowered when the report
    // came.
    r->Damaged.Add(nullptr, [this, r](const game::DamageInfo& info) {
      log.push_back("Damaged " + std::to_string(info.Damage()) + " health " + std::to_string(r->Health()));
      offsets.push_back(info.DamageOffset());
    });
    r->Died.Add(nullptr, [this, r](game::Attacker* a) {
      log.push_back(std::string("Died by ") + (a == attacker ? "attacker" : "?") + " health " +
                    std::to_string(r->Health()));
    });
    return r;
  }
  struct Probe : DamageReciever {
    void Set(int h) { health = h; }
  };

  sb::World world;
  // Members initialise in declaration order, so world must stay above this line.
  game::CharacterAttacker* attacker = world.ActiveScene().CreateObject("Enemy").AddComponent<game::CharacterAttacker>();
  std::vector<std::string> log;
  std::vector<float> offsets;
};

TEST_F(Damage, AFatalHitStopsAtZeroReportsTheFullRollThenDiesOnce) {
  DamageReciever* r = MakeReciever(5);
  EXPECT_EQ(r->MaxHealth(), 5);
  attacker->Attack(r);  // default damage 20
  ASSERT_EQ(log.size(), 2u);
  // Skips the eight characters of "Damaged "; stoi stops at the next space.
  const int rolled = std::stoi(log[0].substr(8));
  EXPECT_GE(rolled, 18);
  EXPECT_LE(rolled, 22);
  EXPECT_EQ(log[0], "Damaged " + std::to_string(rolled) + " health 0");
  EXPECT_EQ(log[1], "Died by attacker health 0");

  attacker->Attack(r);
  r->TakeDamage(attacker);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(r->Health(), 0);
}

TEST_F(Damage, AHitLeavingExactlyZeroIsFatal) {
  auto* nine = world.ActiveScene().CreateObject("Nine").AddComponent<hero_test::TestAttacker>();
  nine->damage = 9;  // no spread below 10
  DamageReciever* r = MakeReciever(18);
  r->TakeDamage(nine);
  EXPECT_EQ(r->Health(), 9);
  r->TakeDamage(nine);
  // 18 - 9 = 9, then 9 - 9 = 0. The "?" appears because the killer is not the fixture's attacker.
  EXPECT_EQ(log, (std::vector<std::string>{"Damaged 9 health 9", "Damaged 9 health 0", "Died by ? health 0"}));
}

TEST_F(Damage, SeededRollsStayWithinTheSpreadAndReportTheirDraw) {
  sb::Random::InitState(1234);
  // 200 hits of at most 22 take 4400, so no death line enters the log and log[i] keeps matching
  // offsets[i].
  DamageReciever* r = MakeReciever(1000000);
  for (int i = 0; i < 200; ++i) r->TakeDamage(attacker);
  ASSERT_EQ(offsets.size(), 200u);
  int total = 0;
  for (size_t i = 0; i < offsets.size(); ++i) {
    const int rolled = std::stoi(log[i].substr(8));
    EXPECT_EQ(rolled, DamageReciever::RollDamage(20, 0.1f, offsets[i]));
    total += rolled;
  }
  EXPECT_EQ(r->Health(), 1000000 - total);

  // Same seed, same hits.
  std::vector<float> first = offsets;
  offsets.clear();
  sb::Random::InitState(1234);
  for (int i = 0; i < 200; ++i) r->TakeDamage(attacker);
  EXPECT_EQ(offsets, first);
}

TEST_F(Damage, AReceiverBornDeadIgnoresEveryHit) {
  DamageReciever* r = MakeReciever(0);
  r->TakeDamage(attacker);
  r->TakeDamage(nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(Damage, AHitWithoutAnAttackerChangesNothing) {
  DamageReciever* r = MakeReciever(10);
  r->TakeDamage(nullptr);
  EXPECT_EQ(r->Health(), 10);
  EXPECT_TRUE(log.empty());
}

TEST_F(Damage, AttackedComesAfterTheReceiversReportsAndAlsoOnADeadReceiver) {
  DamageReciever* r = MakeReciever(1);
  attacker->Attacked.Add(nullptr, [this] { log.push_back("Attacked"); });
  attacker->Attack(r);
  attacker->Attack(r);
  // The first attack logs damage, death and Attacked; the second adds Attacked alone.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "Died by attacker health 0");
  EXPECT_EQ(log[2], "Attacked");
  EXPECT_EQ(log[3], "Attacked");
}

TEST_F(Damage, MaxHealthIsTakenAtCreationAndNotFollowedAfterwards) {
  DamageReciever* r = MakeReciever(40);
  // A value above the maximum is kept, not clamped to 40.
  r->SetHealth(70);
  EXPECT_EQ(r->MaxHealth(), 40);
  EXPECT_EQ(r->Health(), 70);
}

}  // namespace
