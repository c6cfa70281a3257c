/*
 * Builds the small level that the fist tests run in and reads back the state they check. Arm joins
 * JSON fragments into a scene, builds it, puts the fist on the hero and adds listeners that count
 * landings per hand. The other methods look objects up by name on each call, so they follow the
 * current scene when Arm is called again.
 */
#include "abilities/fist/fist_fixture.h"

#include <sstream>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/time/time.h"
#include "game/abilities/fist/fist_animations_event_emmiter.h"
#include "game/enemies/enemy_animations_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"
#include "player/hero_fixture.h"

namespace fist_test {

namespace {
// Writes a vector as a JSON array: {0, 0, 1.8f} becomes [0, 0, 1.8].
std::string Vec(sb::Vec3 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}
}  // namespace

// The name is pasted into the JSON unescaped, so it must not contain quotes. The half turn about y
// makes the puncher look along -z, towards the origin. With damageChangePercent at 0, tests can
// expect exact health, such as 200 - 28 after two hits.
std::string Puncher(const std::string& name, sb::Vec3 position, int health) {
  return R"({"prefab": "prefabs/puncher.json", "name": ")" + name + R"(", "transform": {"position": )" +
         Vec(position) + R"(, "rotation": [0, 180, 0]}, "overrides": [
           {"component": "EnemyAbbilityTarget", "fields": {"health": )" +
         std::to_string(health) + R"(, "damageChangePercent": 0}}]})";
}

void FistLevel::TearDown() {
  // Listeners the test added may still run while the level goes.
  world.NewScene("torn down");
  FightLevel::TearDown();
}

// May be called more than once in a test: the scene is built anew, but the landing counters run
// on, so compare them with an earlier value.
void FistLevel::Arm(const std::string& objects) {
  // SharedObjects() is joined to the arena with no separator, so it has to end in its own comma.
  // The floor box is 1 high and centred at y = -0.5, which puts its top at y = 0.
  const std::string level = R"({"type": "Scene", "objects": [)" + SharedObjects() + R"(
    {"name": "Arena", "components": [{"type": "NavSurface"}], "children": [
      {"name": "Floor", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "fields": {"_size": [40, 1, 40]}}]}]},
    {"prefab": "prefabs/hero.json", "name": "Hero"})" +
                            (objects.empty() ? "" : ",\n" + objects) + "]}";
  hero_test::BuildScene(world, level);
  std::string error;
  sb::Prefab* prefab = sb::Assets::Load<sb::Prefab>("prefabs/abilities/fist_punch.json", &error);
  // A failed ASSERT leaves only Arm; the calling test carries on.
  ASSERT_TRUE(prefab) << error;
  sb::GameObject* go = world.ActiveScene().Instantiate(*prefab, &Object("Hero").GetTransform(), true);
  fist = go->GetComponent<game::FistPunchAbbility>();
  ASSERT_TRUE(fist);
  fist->FindPosition();
  Hero().SetAbbility(fist);
  Hands().LeftHandPunched.Add(nullptr, [this] { ++leftLandings; });
  Hands().RightHandPunched.Add(nullptr, [this] { ++rightLandings; });
  Step();  // first frames
}

game::PlayerController& FistLevel::Hero() { return Get<game::PlayerController>("Hero"); }

game::FistAnimationsEventEmmiter& FistLevel::Hands() {
  return *Object("Hero").GetComponentInChildren<game::FistAnimationsEventEmmiter>();
}

game::EnemyController& FistLevel::Enemy(const std::string& name) { return Get<game::EnemyController>(name); }

bool FistLevel::PunchFlag() {
  sb::Animator* a = Hero().AnimationsController()->Animator();
  // Indices count from zero, so this is the third parameter of the hero's animator.
  return a->GetBool(a->GetParameter(2).nameHash);
}

bool FistLevel::StunFlag(game::EnemyController& enemy) {
  sb::Animator* a = enemy.AnimationsController()->GetAnimator();
  return a->GetBool(a->GetParameter(3).nameHash);
}

bool FistLevel::AttackFlag(game::EnemyController& enemy) {
  sb::Animator* a = enemy.AnimationsController()->GetAnimator();
  return a->GetBool(a->GetParameter(1).nameHash);
}

// Engine time in seconds; tests use the difference between two calls.
double FistLevel::Now() const { return sb::Time::TimeSinceStart(); }

}  // namespace fist_test
