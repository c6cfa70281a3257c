#pragma once
// Scenes for the fight tests: the hero's level (hub, registry, hero with an
// aim rig) plus targets and walls, built from JSON through the real loader
// with the real layers, and stepped at 1/60 s.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/abbility.h"
#include "game/combat/abbility_target.h"

namespace fight_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A target that counts what abilities do to it; dead only when told.
class ProbeTarget : public game::AbbilityTarget {
 public:
  int attacks = 0;
  int dies = 0;
  game::Abbility* lastKiller = nullptr;
  bool claimed = false;
  bool dead = false;
  sb::Rigidbody* Rigidbody() const override { return GetComponent<sb::Rigidbody>(); }
  bool IsUnderAttack() const override { return claimed; }
  bool IsDead() const override { return dead; }
  void TakeAttack(game::Abbility* a) override {
    ++attacks;
    TakeDamage(a);
  }
  void Die(game::Abbility* a) override {
    ++dies;
    lastKiller = a;
    if (a) dead = true;
  }
};

// An ability of any kind, striking only when told.
class KindAbbility : public game::Abbility {
 public:
  game::AbbilityKind kind = game::AbbilityKind::Lasers;
  int damage = 10;
  int Damage() const override { return damage; }
  void Attack(game::DamageReciever* r) override {
    if (r) r->TakeDamage(this);
  }
  void Attack() override {}
  void FindPosition() override {}
  void Hide() override {}
  game::AbbilityKind Kind() const override { return kind; }
};

// Holds its object in place at the start of every frame (against the
// beam's shove), until moved with Move.
class Pinned : public sb::Component {
 public:
  void Move(sb::Vec3 p);
  void OnUpdate() override;
  sb::Vec3 pin{0};
};

// JSON of a probe target: a box of `size` on `layer` at `position`.
std::string Probe(const std::string& name, sb::Vec3 position, int health = 100, const std::string& layer = "Enemy",
                  float size = 1);
// JSON of a static wall box.
std::string Wall(const std::string& name, sb::Vec3 position, sb::Vec3 size, const std::string& layer = "Walls");

struct FightLevel : ::testing::Test {
  void SetUp() override;
  void TearDown() override;
  // The hero's level plus `objects` (JSON objects, comma-separated, no leading comma).
  void Build(const std::string& objects = "");
  // The objects every fight level has besides its hero: the hub, the registry
  // (naming "Hero"), the time scaler and the level loader; JSON, comma-ended.
  static std::string SharedObjects();
  void Step(int frames = 1) { world.StepFrames(frames, kFrame); }
  template <class P>
  int StepUntil(P pred, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return i;
      Step();
    }
    return pred() ? maxFrames : -1;
  }
  template <class T = ProbeTarget>
  T& Get(const std::string& path) {
    sb::GameObject* go = world.ActiveScene().Find(path);
    EXPECT_TRUE(go) << path;
    return *go->GetComponent<T>();
  }
  sb::GameObject& Object(const std::string& path);
  // Pins the object where it stands; returns the pin to move it by.
  Pinned& Pin(const std::string& path);

  sb::World world;
};

}  // namespace fight_test
