#pragma once
// Small levels for the world and enemy tests, written as JSON and built
// through the real loader: a hub, a registry, a hero on a navigation agent,
// a chain of platforms (each a 12 x 12 arena whose root is the elevator's
// dock at the arena's near edge), an elevator docked at the first one, a
// finish platform and a camera rig. Punchers use the real puncher animator.
//
// Platform i's root stands at (40 i, 0, 0); its arena spans x -6..6 and
// z 1..13 around it; its detector zone covers z 4..13. The elevator's
// trigger reaches z -2.2..2.2 from its dock, so a hero at z 1.8 is on board.
// The elevator carries the level's guidance (PathGuide) as the levels' does.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "game/combat/abbility.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"

namespace game {
class Elevator;
class EnemyController;
class FinishPlatform;
class GameEventsHolder;
class Platform;
class PlayerController;
}  // namespace game

namespace world_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Records the hero's attack loop, in frames.
class LoopAbbility : public game::Abbility {
 public:
  std::vector<uint64_t> attacks;
  int Damage() const override { return 10; }
  void Attack(game::DamageReciever* r) override { if (r) r->TakeDamage(this); }
  void Attack() override;
  void FindPosition() override {}
  void Hide() override {}
  game::AbbilityKind Kind() const override { return game::AbbilityKind::Lasers; }
};

class FixedAttacker : public game::Attacker {
 public:
  int damage = 1000;
  int Damage() const override { return damage; }
  void Attack(game::DamageReciever* r) override { if (r) r->TakeDamage(this); }
};

struct EnemySpec {
  sb::Vec3 local{0, 0, 8};  // relative to its platform's dock
  int health = 30;
};

struct PlatformSpec {
  std::vector<EnemySpec> enemies;
};

struct LevelSpec {
  std::vector<PlatformSpec> platforms{PlatformSpec{{EnemySpec{}}}};
  float startMoveDelay = 0.5f;
  float moveSpeed = 20;
  int heroHealth = 100;
  sb::Vec3 heroStart{0, 0, 8};
  // When set, every enemy is this content prefab ("prefabs/big_gunner.json")
  // with its own health, instead of the test puncher.
  std::string enemyPrefab;
};

// Registers the game's types and these test types once.
void RegisterTypes();
// The scene file text of a level.
std::string LevelJson(const LevelSpec& spec);
// The dock of platform i (and the position of the finish after the last).
sb::Vec3 DockOf(int index);

struct WorldLevel : ::testing::Test {
  void SetUp() override;
  void TearDown() override;
  // With firstFrame false the scene is created and enabled but no component
  // has had its first frame yet.
  void Build(const LevelSpec& spec = {}, bool firstFrame = true);
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
  // Steps until pred holds, at most maxFrames; true if it did.
  template <class P>
  bool StepUntil(P pred, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  void StartGameplay();
  // Teleports the hero; his agent follows along the surface he stands on.
  void PutHero(sb::Vec3 world);
  void StepOntoElevator();
  void KillAll(int platform);
  void Kill(game::EnemyController* enemy);

  game::GameEventsHolder& Hub();
  game::PlayerController& Hero();
  game::Platform& PlatformAt(int i);
  game::EnemyController& Enemy(int platform, int index);
  game::Elevator& TheElevator();
  sb::Transform& Rig();

  sb::World world;
  LoopAbbility* abbility = nullptr;
  FixedAttacker* killer = nullptr;
};

}  // namespace world_test
