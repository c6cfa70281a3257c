/*
 * Runs burns on enemies in a small level and checks when they tick, who gets the credit, and what
 * they leave behind. Start builds the level and hooks a listener to the enemy's damage receiver,
 * so each hit lands in ticks with its time, amount and attacker. SetBurning then adds a Burn, and
 * the tests step frames until the component disappears from the enemy, which is how they recognise
 * the end of a burn. For an enemy the burn also brings a BurnMover, which takes over from the
 * usual chase until the fire is out.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/graphics/particle_system.h"
#include "engine/nav/nav_agent.h"
#include "engine/time/time.h"
#include "game/abilities/fireball/burn.h"
#include "game/abilities/fireball/burn_mover.h"
#include "game/combat/damage_reciever.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_mover.h"
#include "game/player/player_controller.h"
#include "game/world/level_fixture.h"

namespace {

using game::Burn;
using game::BurnMover;
using world_test::EnemySpec;
using world_test::LevelSpec;
using world_test::PlatformSpec;

// Stands in for the fireball ability that owns a burn: kills by its burns
// play the fireball's death.
class OwnerAbbility : public game::Abbility {
 public:
  // Differs from the burn's own 3 on purpose of the checks: a tick of 3 shows that the damage
  // comes from the values given to Init, not from the owner.
  int Damage() const override { return 10; }
  void Attack(game::DamageReciever* r) override { if (r) r->TakeDamage(this); }
  void Attack() override {}
  void FindPosition() override {}
  void Hide() override {}
  game::AbbilityKind Kind() const override { return game::AbbilityKind::Fireball; }
};

struct Tick {
  double time;
  int damage;
  game::Attacker* attacker;
};

// One puncher of the world tests, awake, on platform 0; the hero in its arena.
struct Burning : world_test::WorldLevel {
  // The listener goes on last and records hits from any source, so tests that count burn ticks
  // clear the list first.
  void Start(int health = 100, sb::Vec3 enemyAt = {0, 0, 12}, sb::Vec3 heroAt = {0, 0, 5}) {
    LevelSpec spec;
    spec.platforms = {PlatformSpec{{EnemySpec{enemyAt, health}}}};
    spec.heroStart = {0, 0, 2};
    Build(spec);
    owner = world.ActiveScene().CreateObject("Fireballs").AddComponent<OwnerAbbility>();
    StartGameplay();
    PutHero(heroAt);
    Listen(Enemy(0, 0));
  }
  void Listen(game::EnemyController& e) {
    e.DamageReciever()->Damaged.Add(nullptr, [this](const game::DamageInfo& info) {
      ticks.push_back({sb::Time::TimeSinceStart(), info.Damage(), info.GetAttacker()});
    });
  }
  // What a fireball leaves on a survivor, with the template's burn values.
  Burn* SetBurning(game::EnemyController& e) {
    std::string error;
    flame = sb::Assets::Load<sb::Prefab>("prefabs/abilities/burn_flame.json", &error);
    EXPECT_TRUE(flame) << error;
    Burn* burn = e.GetGameObject().AddComponent<Burn>();
    // The last three values are damage per tick, burn time in seconds and seconds between ticks: 3
    // damage at 1, 2 and 3 seconds.
    burn->Init(owner, e.GetGameObject().GetComponent<game::EnemyAbbilityTarget>(), flame, 3, 3, 1);
    return burn;
  }
  // Parameters are addressed by their position in the animator: 1 is the attack flag and 2 the
  // burning flag. Reordering the controller's parameters would make these tests read the wrong
  // flag.
  bool Flag(game::EnemyController& e, int index) {
    sb::Animator* a = e.AnimationsController()->GetAnimator();
    return a->GetBool(a->GetParameter(index).nameHash);
  }
  double Now() { return sb::Time::TimeSinceStart(); }

  OwnerAbbility* owner = nullptr;
  sb::Prefab* flame = nullptr;
  std::vector<Tick> ticks;
};

TEST_F(Burning, ThreeTicksOfThreeOneASecondThenTheFireGoesOutAndTheEnemyChasesAgain) {
  Start();
  game::EnemyController& enemy = Enemy(0, 0);
  ticks.clear();
  const double start = Now();
  Burn* burn = SetBurning(enemy);
  ASSERT_TRUE(burn->IsBurning());
  ASSERT_NE(burn->Mover(), nullptr);
  sb::ParticleSystem* fire = burn->Flame();
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(sb::Vec3(fire->GetTransform().LocalPosition()), sb::Vec3(0));
  // From here on the burn is gone from the enemy, so its pointer serves only for comparing
  // addresses. The flame is still used, because it outlives the burn as a child of the enemy.
  ASSERT_TRUE(StepUntil([&] { return !enemy.GetGameObject().GetComponent<Burn>(); }, 400));

  ASSERT_EQ(ticks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // A tick can only land on a frame, so it may come up to one frame after its whole second.
    EXPECT_NEAR(ticks[i].time - start, i + 1.0, world_test::kFrame + 1e-6) << "tick " << i;
    EXPECT_EQ(ticks[i].damage, 3) << "a spread of 10 % of 3 truncates to 0";
    EXPECT_EQ(ticks[i].attacker, burn) << "the burn is the attacker";
  }
  EXPECT_EQ(enemy.GetGameObject().GetComponent<BurnMover>(), nullptr);
  EXPECT_FALSE(fire->IsEmitting()) << "the flame is out";
  EXPECT_TRUE(fire->GetTransform().IsChildOf(enemy.GetTransform())) << "and stays on the enemy";
  EXPECT_TRUE(enemy.EnemyMover()->Enabled());
  EXPECT_FALSE(Flag(enemy, 2)) << "burning flag off";

  // The hero has not moved since the burn began: the enemy sets off all the same.
  ASSERT_TRUE(StepUntil([&] { return glm::length(enemy.GetTransform().Position() - sb::Vec3(0, 0, 5)) <= 4.0f; }, 400))
      << "the chase is on again";
}

TEST_F(Burning, ASecondHitOneAndAHalfSecondsInPutsTheLaterTicksAtTwoAndAHalfThreeAndAHalfAndFourAndAHalf) {
  Start();
  game::EnemyController& enemy = Enemy(0, 0);
  ticks.clear();
  const double start = Now();
  Burn* burn = SetBurning(enemy);
  BurnMover* mover = burn->Mover();
  // The small margin keeps rounding in the summed frame times from costing an extra frame.
  ASSERT_TRUE(StepUntil([&] { return Now() - start >= 1.5 - 1e-6; }, 200));
  // The tick at 1.0 has already happened. Restarting at 1.5 begins a full burn again, with ticks
  // at 2.5, 3.5 and 4.5, which makes four in all.
  burn->ResetBurn();
  std::vector<sb::Vec3> destinations;
  ASSERT_TRUE(StepUntil(
      [&] {
        // Destinations are sampled only while the mover is the one from before the reset. Had the
        // reset replaced it, the list would stay empty and the count of headings below would fail.
        if (enemy.GetGameObject().GetComponent<BurnMover>() == mover)
          destinations.push_back(enemy.EnemyMover()->Agent()->Destination());
        return !enemy.GetGameObject().GetComponent<Burn>();
      },
      600));
  ASSERT_EQ(ticks.size(), 4u);
  const double expected[] = {1.0, 2.5, 3.5, 4.5};
  // The reset itself may fall a frame late and each later tick another, hence two frames of
  // tolerance.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ticks[i].time - start, expected[i], 2 * world_test::kFrame) << "tick " << i;
  // The same panic run throughout, a new heading every half second.
  int changes = 0;
  for (size_t i = 1; i < destinations.size(); ++i)
    if (glm::length(destinations[i] - destinations[i - 1]) > 1e-4f) ++changes;
  // Three seconds remain after the reset, which at one heading per half second gives about six;
  // five leaves room for the ends of the run.
  EXPECT_GE(changes, 5);
}

TEST_F(Burning, ABurningEnemyNeitherAttacksNorChasesAndGetsItsStoppingDistanceBack) {
  Start(100, {0, 0, 9}, {0, 0, 6});
  game::EnemyController& enemy = Enemy(0, 0);
  ASSERT_TRUE(StepUntil([&] { return Flag(enemy, 1); }, 300)) << "attacking the hero";
  // Read before the burn starts, since the burn sets the agent's stopping distance to 0 and has to
  // bring this value back at its end.
  const float stopping = enemy.EnemyMover()->Agent()->StoppingDistance();
  Burn* burn = SetBurning(enemy);
  EXPECT_FALSE(Flag(enemy, 1)) << "attack flag off";
  EXPECT_TRUE(Flag(enemy, 2)) << "burning flag on";
  EXPECT_FALSE(enemy.EnemyMover()->Enabled());
  EXPECT_EQ(enemy.EnemyMover()->Agent()->StoppingDistance(), 0);
  EXPECT_FLOAT_EQ(burn->Mover()->StartStoppingDistance(), stopping);
  const int health = Hero().DamageReciever()->Health();
  // These frames stop just short of the burn's end, so every check inside the loop still sees a
  // burning enemy; the wait after the loop covers the rest.
  for (int i = 0; i < 170; ++i) {
    Step();
    ASSERT_FALSE(Flag(enemy, 1)) << "frame " << i;
    ASSERT_FALSE(enemy.EnemyMover()->IsRunning()) << "no chase, frame " << i;
  }
  EXPECT_EQ(Hero().DamageReciever()->Health(), health) << "not a punch in the whole burn";
  ASSERT_TRUE(StepUntil([&] { return !enemy.GetGameObject().GetComponent<Burn>(); }, 60));
  EXPECT_FLOAT_EQ(enemy.EnemyMover()->Agent()->StoppingDistance(), stopping);
  EXPECT_TRUE(enemy.EnemyMover()->Enabled());
}

// The shipped puncher, with its death effects.
TEST_F(Burning, ATickThatKillsPlaysTheFireballsDeathOnceAndItsDiedNamesTheBurn) {
  Start();
  std::string error;
  sb::Prefab* puncher = sb::Assets::Load<sb::Prefab>("prefabs/puncher.json", &error);
  ASSERT_TRUE(puncher) << error;
  sb::GameObject* go = world.ActiveScene().Instantiate(*puncher, sb::Vec3(3, 0, 10), sb::Quat(1, 0, 0, 0));
  Step();
  auto* enemy = go->GetComponent<game::EnemyController>();
  auto* target = go->GetComponent<game::EnemyAbbilityTarget>();
  // Two ticks kill: 5 - 3 leaves 2, and the next 3 would go below zero, so the later check for 0
  // also shows that health is clamped.
  target->SetHealth(5);
  game::Attacker* killer = nullptr;
  int died = 0;
  target->Died.Add(nullptr, [&](game::Attacker* a) {
    killer = a;
    ++died;
  });
  Burn* burn = SetBurning(*enemy);
  ASSERT_TRUE(StepUntil([&] { return target->IsDead(); }, 200));
  EXPECT_EQ(died, 1);
  EXPECT_EQ(killer, burn);
  EXPECT_EQ(target->Health(), 0);
  EXPECT_FALSE(go->ActiveSelf()) << "the lasers death: the enemy's object goes, its model dissolves";
  // More frames than a tick interval, so a burn that kept going would have had time to report a
  // second death.
  Step(120);
  EXPECT_EQ(died, 1);
  EXPECT_EQ(go->GetComponent<Burn>(), nullptr);
}

TEST_F(Burning, AKillByAnotherHandMidBurnEndsTheBurnWithoutAnotherTick) {
  Start();
  game::EnemyController& enemy = Enemy(0, 0);
  SetBurning(enemy);
  Step(30);
  ticks.clear();
  Kill(&enemy);  // a death effect switches the enemy off
  // The one entry is the killing blow itself, which the listener records like any other hit.
  ASSERT_EQ(ticks.size(), 1u);
  // Longer than what was left of the burn, so a surviving burn would have ticked by now.
  Step(240);
  EXPECT_EQ(ticks.size(), 1u) << "no tick after the kill";
  EXPECT_EQ(enemy.GetGameObject().GetComponent<Burn>(), nullptr);
}

TEST_F(Burning, ABurnTooShortForATickEndsAtOnceAndTakesItsFlameDown) {
  Start();
  game::EnemyController& enemy = Enemy(0, 0);
  Burn* burn = enemy.GetGameObject().AddComponent<Burn>();
  std::string error;
  sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>("prefabs/abilities/burn_flame.json", &error);
  // Half a second is shorter than the one-second interval, so no tick fits and Init ends the burn
  // itself. SetBurning is bypassed because its burn time is fixed at 3.
  burn->Init(owner, enemy.GetGameObject().GetComponent<game::EnemyAbbilityTarget>(), prefab, 3, 0.5f, 1);
  EXPECT_FALSE(burn->IsBurning());
  ASSERT_NE(burn->Flame(), nullptr);
  EXPECT_FALSE(burn->Flame()->IsEmitting());
  // The component is still there right after Init, which lets its flame be inspected; it is gone
  // after one frame.
  Step();
  EXPECT_EQ(enemy.GetGameObject().GetComponent<Burn>(), nullptr);
  EXPECT_TRUE(enemy.EnemyMover()->Enabled());
}

}  // namespace
