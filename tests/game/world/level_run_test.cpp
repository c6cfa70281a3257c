/*
 * Runs one set of checks on each real level of the content, from a scripted win and a loss to the
 * placing of items, guidance and navigation meshes. The build indices are read from the content's
 * level list when the tests are registered; each becomes a parameter, and SetUp loads that scene
 * into a fresh world. The tests then act through the event hub and the references holder, so these
 * may be used only once the level is loaded. Waiting is counted in frames of 1/60 s, so a limit of
 * 60 * 30 means thirty seconds of game time.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/data/loader.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/ui/screen.h"
#include "engine/services/prefs.h"
#include "engine/time/time.h"
#include "game/combat/damage_reciever.h"
#include "game/combat/item_abbility_target.h"
#include "game/enemies/disintegration_effect.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_controller.h"
#include "game/flow/game_events_holder.h"
#include "game/flow/references_holder.h"
#include "game/player/player_controller.h"
#include "game/world/elevator.h"
#include "game/world/level_fixture.h"
#include "game/world/path_guide.h"
#include "game/world/platform.h"

namespace {

// The real levels, loaded by build index as the game loads them.
struct Levels : ::testing::TestWithParam<int> {
  // The types must be registered and the scene builder installed before the load, which creates
  // the level by its build index. The killer comes last because it lives in the loaded scene.
  void SetUp() override {
    world_test::RegisterTypes();
    sb::Time::SetTimeScale(1);
    sb::Prefs::OpenInMemory();
    sb::InstallSceneBuilder(world);
    std::string error;
    // On a failed load GoogleTest skips the test body but still runs TearDown, so TearDown must
    // not rely on a level being there.
    ASSERT_TRUE(world.LoadSceneNow(GetParam(), &error)) << error;
    // Gives the components their first frame, so they can subscribe before a test raises an event.
    Step();
    killer = world.ActiveScene().CreateObject("Test Killer").AddComponent<world_test::FixedAttacker>();
  }
  void TearDown() override { sb::Prefs::Close(); }
  void Step(int frames = 1) { world.StepFrames(frames, world_test::kFrame); }
  template <class P>
  bool StepUntil(P pred, int maxFrames) {
    // The condition is tested before each step and once more after the last. A limit of 60 means
    // at most 60 frames and 61 tests, and a condition that already holds costs no frame.
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  game::ReferencesHolder& Refs() { return *game::ReferencesHolder::Instance(); }
  game::PlayerController& Hero() { return *Refs().Player(); }
  // Looked up by type, so a level may name its elevator as it likes.
  game::Elevator& TheElevator() { return *world.ActiveScene().FindObjectOfType<game::Elevator>(); }

  sb::World world;
  world_test::FixedAttacker* killer = nullptr;
};

// Each pass clears one arena, waits for the elevator to count that platform as current, boards it
// and, except on the last, rides on and steps into the next arena.
TEST_P(Levels, ScriptedRunKillsEveryPlatformRidesPlatformByPlatformAndFinishesOnce) {
  int finished = 0, died = 0;
  game::GameEventsHolder::Instance()->PlayerFinished.Add(nullptr, [&] { ++finished; });
  game::GameEventsHolder::Instance()->PlayerDied.Add(nullptr, [&] { ++died; });
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  const auto& platforms = Refs().Platforms();
  ASSERT_GE(platforms.size(), 2u);
  ASSERT_LE(platforms.size(), 6u);
  for (size_t i = 0; i < platforms.size(); ++i) {
    game::Platform& platform = *platforms[i];
    ASSERT_FALSE(platform.EnemyControllers().empty()) << "platform " << i;
    for (auto& enemy : platform.EnemyControllers()) {
      enemy->DamageReciever()->TakeDamage(killer);
      enemy->GetGameObject().SetActive(false);  // as the ability's death effect would
    }
    // No frame runs between the last kill and this check, so the platform must count itself
    // complete within the death calls.
    EXPECT_TRUE(platform.IsCompleted());
    // Walk onto the elevator: put the hero on its pad, where its trigger is.
    ASSERT_TRUE(StepUntil([&] { return TheElevator().CurrentPlatformIndex() == static_cast<int>(i); }, 60));
    Hero().GetTransform().SetPosition(TheElevator().GetTransform().Position());
    // The last kill's hit-stop holds the physics for a few frames.
    ASSERT_TRUE(StepUntil([&] { return TheElevator().IsPlayerOn(); }, 10)) << "platform " << i;
    // After the last platform the ride leads to the finish, which has no entry in the list. With
    // four platforms, i = 3 must not read platforms[4]; that ride is checked through the finished
    // event below.
    const bool last = i + 1 == platforms.size();
    if (!last) {
      ASSERT_TRUE(StepUntil([&] { return TheElevator().CurrentPlatformIndex() == static_cast<int>(i + 1); }, 120));
      // The index changes before the ride is over, so arrival needs its own test: the elevator
      // stands at the next dock and the hero, carried as its child, has been let go.
      ASSERT_TRUE(StepUntil([&] {
        return glm::length(TheElevator().GetTransform().Position() - platforms[i + 1]->GetTransform().Position()) < 1e-3f &&
               Hero().GetTransform().Parent() == nullptr;
      }, 60 * 30));
      // Without the switch of surface his agent would still be bound to the platform he left.
      EXPECT_EQ(Hero().PathAgent()->Surface(), platforms[i + 1]->NavigationSurface())
          << "steps off at platform " << i + 1;
      // Out of the pad's trigger, into the arena ahead.
      const sb::Vec3 inward = platforms[i + 1]->GetTransform().TransformDirection(sb::Vec3(0, 0, 6));
      // The offset is turned with the platform: if the arena is rotated a quarter turn, the six
      // units run along x instead of z. Leaving the trigger makes the next boarding a new entry.
      Hero().GetTransform().SetPosition(TheElevator().GetTransform().Position() + inward);
      Step(3);
    }
  }
  ASSERT_TRUE(StepUntil([&] { return finished > 0; }, 60 * 40));
  // Two more seconds give a second finish event time to show up; stopping at the first would prove
  // only that it came at all.
  Step(120);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(died, 0);
}

TEST_P(Levels, AHeroWhoStandsStillUnarmedIsPunchedToDeathAndPlayerDiedIsRaisedOnce) {
  int died = 0;
  game::GameEventsHolder::Instance()->PlayerDied.Add(nullptr, [&] { ++died; });
  // Four punches for 80 health means 20 a punch.
  Hero().DamageReciever()->SetHealth(80);  // a short fight: four punches
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  // Comes after the start event, so that the start cannot switch his attack on again.
  Hero().DisableAttack();  // his ability would win the first arena
  ASSERT_TRUE(StepUntil([&] { return Hero().DamageReciever()->Health() <= 0; }, 60 * 30))
      << "health left " << Hero().DamageReciever()->Health();
  // Enemies are still around him after his death, so these two seconds test that further hits do
  // not raise the event again.
  Step(120);
  EXPECT_EQ(died, 1);
}

TEST_P(Levels, EveryEnemyKilledByTheLasersDissolvesAndIsSwitchedOff) {
  // The fixture's ability reports the lasers' kind, which is all a death effect reads.
  auto* lasers = world.ActiveScene().CreateObject("Test Lasers").AddComponent<world_test::LoopAbbility>();
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  std::vector<game::DisintegrationEffect*> dissolving;
  for (auto& enemy : Refs().Enemies()) {
    auto* target = enemy->GetComponent<game::EnemyAbbilityTarget>();
    ASSERT_NE(target, nullptr) << enemy->GetGameObject().Name();
    // Fetched before the death, while the copy is still below the enemy; the pointer is needed
    // afterwards, when the enemy itself is switched off.
    auto* dissolve = enemy->GetGameObject().GetComponentInChildren<game::DisintegrationEffect>(true);
    ASSERT_NE(dissolve, nullptr) << enemy->GetGameObject().Name() << " has no dissolving copy";
    target->TakeDamage(killer);
    target->Die(lasers);
    EXPECT_FALSE(enemy->GetGameObject().ActiveInHierarchy()) << enemy->GetGameObject().Name();
    // An object is active in the hierarchy only if its parents are, so the copy must have left the
    // enemy that was just switched off.
    EXPECT_TRUE(dissolve->GetGameObject().ActiveInHierarchy()) << enemy->GetGameObject().Name();
    EXPECT_TRUE(dissolve->IsPlaying());
    dissolving.push_back(dissolve);
  }
  // About 120 frames. The effects must be switched off rather than destroyed, because the loop
  // below still reads them.
  Step(static_cast<int>(2.0f / world_test::kFrame));
  for (auto* dissolve : dissolving)
    EXPECT_FALSE(dissolve->GetGameObject().ActiveInHierarchy()) << "still dissolving after 2 s";
}

// The walkable tops of the level: every solid collider on the ground layer.
struct Floor {
  sb::Vec3 min, max;
  // Compares x and z only; height is left to the caller. A positive margin shrinks the floor and a
  // negative one widens it: for x -6..6, a margin of 0.4 accepts -5.6..5.6 and -0.05 accepts
  // -6.05..6.05. Passing one point as both corners tests that point.
  bool Holds(sb::Vec3 lo, sb::Vec3 hi, float margin) const {
    return lo.x >= min.x + margin && hi.x <= max.x - margin && lo.z >= min.z + margin && hi.z <= max.z - margin;
  }
};

std::vector<Floor> Floors(sb::Scene& scene) {
  std::vector<Floor> floors;
  const int ground = sb::Layers::NameToLayer("Ground");
  for (sb::Collider* c : scene.FindObjectsOfType<sb::Collider>()) {
    // Triggers are volumes to detect things, not ground to stand on, so they are left out even on
    // this layer.
    if (c->IsTrigger() || c->GetGameObject().Layer() != ground) continue;
    Floor f;
    c->GetBounds(f.min, f.max);
    floors.push_back(f);
  }
  return floors;
}

TEST_P(Levels, EveryThrowableItemStartsWhollyOnAFloor) {
  const std::vector<Floor> floors = Floors(world.ActiveScene());
  ASSERT_FALSE(floors.empty());
  int items = 0;
  for (game::ItemAbbilityTarget* item : world.ActiveScene().FindObjectsOfType<game::ItemAbbilityTarget>()) {
    for (sb::Collider* c : item->GetComponentsInChildren<sb::Collider>()) {
      if (c->IsTrigger()) continue;
      sb::Vec3 lo, hi;
      // Each floor is tested alone, so an item that straddles two adjoining floors is held by
      // neither and fails.
      c->GetBounds(lo, hi);
      // A rounded floor's corners are not walkable; keep a hand's width in.
      const bool held = std::any_of(floors.begin(), floors.end(), [&](const Floor& f) { return f.Holds(lo, hi, 0.4f); });
      EXPECT_TRUE(held) << item->GetGameObject().Name() << " reaches over an edge: x " << lo.x << ".." << hi.x
                        << ", z " << lo.z << ".." << hi.z;
      // Counts solid colliders, not items. The check after the loop keeps the test from passing on
      // a level where nothing was examined.
      ++items;
    }
  }
  EXPECT_GT(items, 0);
}

TEST_P(Levels, NoStickDirectionSteersTheHeroOffHisPlatform) {
  // With the enemies gone, only the stick can move the hero off his ground.
  for (auto& enemy : Refs().Enemies()) enemy->GetGameObject().SetActive(false);
  const std::vector<Floor> floors = Floors(world.ActiveScene());
  sb::Input& input = world.GetInput();
  const sb::Vec2 anchor(sb::Screen::Width() * 0.5f, sb::Screen::Height() * 0.3f);
  const float startY = Hero().GetTransform().Position().y;
  // Eight directions 45 degrees apart, each held for three seconds: i = 2 drags the pointer by
  // about (0, 120) from the anchor. The hero is not put back in between, so each push starts where
  // the last one ended.
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * i / 8;
    input.InjectPointerDown(anchor);
    input.InjectPointerMove(anchor + sb::Vec2(std::cos(a), std::sin(a)) * 120.0f);
    for (int frame = 0; frame < 60 * 3; ++frame) {
      Step();
      const sb::Vec3 p = Hero().GetTransform().Position();
      // The small negative margin forgives standing right on the edge. The height test beside it
      // catches a fall that is still above or below a floor's outline.
      const bool onFloor = std::any_of(floors.begin(), floors.end(), [&](const Floor& f) { return f.Holds(p, p, -0.05f); });
      ASSERT_TRUE(onFloor && p.y > startY - 0.2f)
          << "direction " << i << ", frame " << frame << ": the hero is off the floor at " << p.x << ", " << p.y << ", "
          << p.z;
    }
    input.InjectPointerUp(anchor);
    // Lets the release be handled before the next press at the same anchor.
    Step(2);
  }
}

// A prop nearer to where the hero arrives than the first enemies would draw
// the first shots and beams of the abilities that aim at the nearest target.
TEST_P(Levels, OnEveryArrivalTheNearestTargetIsAnEnemyNotAProp) {
  const int ground = sb::Layers::NameToLayer("Ground");
  // Distance on the ground plane, so a difference in height between dock and target does not
  // count.
  auto flat = [](sb::Vec3 a, sb::Vec3 b) { return glm::length(sb::Vec2(a.x - b.x, a.z - b.z)); };
  for (const auto& platform : Refs().Platforms()) {
    const sb::Vec3 dock = platform->GetTransform().Position();
    // Stays this large if the platform has no enemies, and then any prop on it fails the check.
    float enemy = 1e9f;
    for (const auto& e : platform->EnemyControllers()) enemy = std::min(enemy, flat(dock, e->GetTransform().Position()));
    // Only this platform's floors, unlike Floors(), so props on other platforms are not measured
    // against this dock.
    std::vector<Floor> floors;
    for (sb::Collider* c : platform->GetComponentsInChildren<sb::Collider>()) {
      if (c->IsTrigger() || c->GetGameObject().Layer() != ground) continue;
      Floor f;
      c->GetBounds(f.min, f.max);
      floors.push_back(f);
    }
    for (game::ItemAbbilityTarget* item : world.ActiveScene().FindObjectsOfType<game::ItemAbbilityTarget>()) {
      const sb::Vec3 p = item->GetTransform().Position();
      // Items are gathered from the whole scene and assigned by place, not by parent: inside a
      // floor's outline and less than two units above its top. With the top at y 0, an item at y
      // 0.5 counts and one at y 3 does not.
      const bool here = std::any_of(floors.begin(), floors.end(), [&](const Floor& f) {
        return f.Holds(p, p, 0) && p.y > f.max.y && p.y < f.max.y + 2;
      });
      if (!here) continue;
      EXPECT_GT(flat(dock, p), enemy) << platform->GetGameObject().Name() << ": " << item->GetGameObject().Name()
                                      << " stands " << flat(dock, p) << " from the dock, the nearest enemy " << enemy;
    }
  }
}

TEST_P(Levels, TheFirstArrivalShowsWhereTheFightIs) {
  game::PathGuide* guide = world.ActiveScene().FindObjectOfType<game::PathGuide>();
  ASSERT_NE(guide, nullptr) << "the level has no guidance";
  Step();
  ASSERT_EQ(guide->Showing(), game::PathGuide::Goal::Fight);
  const auto& first = Refs().Platforms().front()->EnemyControllers();
  // Any enemy of the first arena will do as the goal; the test does not ask for the nearest.
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const auto& e) {
    return glm::distance(e->GetTransform().Position(), guide->GoalPosition()) < 1e-3f;
  })) << "the arrow leads to an enemy of the first arena";
}

// Every level of the progression, as its list names them.
std::vector<int> LevelBuildIndices() {
  std::ifstream file(std::string(SKYBRAWL_DEFAULT_CONTENT) + "/data/level_loader.json");
  // With exceptions off, a missing or broken file gives a discarded value instead of a throw. The
  // list is then empty, no level tests are created, and the count in the LevelList test fails in
  // their place.
  const nlohmann::json j = nlohmann::json::parse(file, nullptr, false);
  if (j.is_discarded() || !j.contains("fields") || !j["fields"].contains("_scenes")) return {};
  return j["fields"]["_scenes"].get<std::vector<int>>();
}

TEST_P(Levels, EveryPlatformReadsItsNavigationMeshFromTheContentInsteadOfBakingIt) {
  for (const auto& platform : Refs().Platforms()) {
    sb::NavSurface* surface = platform->NavigationSurface();
    // The surface must have its mesh before it can tell where the mesh came from, so EnsureBaked
    // runs first.
    ASSERT_TRUE(surface && surface->EnsureBaked()) << platform->GetGameObject().Name();
    EXPECT_TRUE(surface->FromKeptMesh()) << platform->GetGameObject().Name()
                                         << ": its ground changed since content/nav was made; run scripts/bake-nav";
  }
}

TEST(LevelList, NamesTwelveLevelsOrMoreEachOnce) {
  std::vector<int> levels = LevelBuildIndices();
  EXPECT_GE(levels.size(), 12u);
  // adjacent_find compares neighbours only, so duplicates must be brought together first: 3, 1, 3
  // becomes 1, 3, 3.
  std::sort(levels.begin(), levels.end());
  EXPECT_EQ(std::adjacent_find(levels.begin(), levels.end()), levels.end()) << "a level is listed twice";
  EXPECT_TRUE(std::find(levels.begin(), levels.end(), 0) == levels.end()) << "the menu is not a level";
}

// Test names end in the position in the list, not the build index: Levels tests ending in /0 run
// the first listed level, whatever its index.
INSTANTIATE_TEST_SUITE_P(BuildIndex, Levels, ::testing::ValuesIn(LevelBuildIndices()));

}  // namespace
