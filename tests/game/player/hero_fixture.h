#pragma once
// Small level scenes for the hero's tests: built from JSON through the real
// loader (so registration is exercised too), born, and stepped at 1/60 s.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/time/time.h"
#include "game/combat/abbility.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_reciever.h"
#include "game/player/move_handler.h"

namespace hero_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A driver that only records the vector; the hero's walking is the nav tests'.
class TestMoveHandler : public game::MoveHandler {
 public:
  float MoveSpeed() const override { return 5; }
};

// Records when the attack loop pokes it, in seconds of scaled time.
class TestAbbility : public game::Abbility {
 public:
  std::vector<double> attacks;
  int hides = 0;
  int damage = 10;
  int Damage() const override { return damage; }
  void Attack(game::DamageReciever* r) override { if (r) r->TakeDamage(this); }
  void Attack() override { attacks.push_back(sb::Time::TimeSinceStart()); }
  void FindPosition() override {}
  void Hide() override { ++hides; }
  game::AbbilityKind Kind() const override { return game::AbbilityKind::Lasers; }
};

// A fixed-damage attacker for hits made in tests.
class TestAttacker : public game::Attacker {
 public:
  int damage = 10;
  int Damage() const override { return damage; }
  void Attack(game::DamageReciever* r) override { if (r) r->TakeDamage(this); }
};

// Registers the game's and these test types once.
void RegisterTypes();

// Replaces the active scene with the objects of a JSON scene file and births
// them; fails the test on a load error.
sb::Scene& BuildScene(sb::World& world, const std::string& sceneJson);

// The objects of a level with a hub, a registry, a time scaler, a level
// loader and a hero (DamageReciever with `heroHealth`, TestMoveHandler,
// PlayerMove, MeshChanger, PlayerController), as JSON text to splice into
// a scene's "objects" array. `heroExtra` adds components to the hero.
std::string LevelObjects(int heroHealth = 100, const std::string& heroExtra = "");

struct HeroLevel : ::testing::Test {
  void SetUp() override;
  void TearDown() override;
  // Builds LevelObjects plus `extraObjects` (JSON objects, comma-led).
  void Build(const std::string& heroExtra = "", const std::string& extraObjects = "", int heroHealth = 100);
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }

  sb::World world;
};

}  // namespace hero_test
