#pragma once
// The fist on the levels' own hero: the real hero template (its model, punch
// clip and hand anchors) at the origin facing +z on a walkable floor, armed
// with the real fist template, plus whatever targets a test adds (probes,
// the levels' puncher, crates). Stepped at 1/60 s.

#include <string>

#include "combat/fight_fixture.h"
#include "game/abilities/fist/fist_punch_abbility.h"

namespace game {
class EnemyController;
class FistAnimationsEventEmmiter;
class PlayerController;
}  // namespace game

namespace fist_test {

using fight_test::kFrame;

// JSON of the levels' puncher at `position`, facing the hero, with `health`.
std::string Puncher(const std::string& name, sb::Vec3 position, int health = 36);

struct FistLevel : fight_test::FightLevel {
  void TearDown() override;
  // The level plus `objects` (JSON objects, comma-separated), then the fist
  // is put on the hero and the first frames run.
  void Arm(const std::string& objects = "");

  game::PlayerController& Hero();
  game::FistAnimationsEventEmmiter& Hands();
  game::EnemyController& Enemy(const std::string& name);
  bool PunchFlag();
  // The enemy animator's stun flag (its fourth parameter).
  bool StunFlag(game::EnemyController& enemy);
  // The enemy animator's attack flag (its second parameter).
  bool AttackFlag(game::EnemyController& enemy);
  double Now() const;

  game::FistPunchAbbility* fist = nullptr;
  int leftLandings = 0;
  int rightLandings = 0;
};

}  // namespace fist_test
