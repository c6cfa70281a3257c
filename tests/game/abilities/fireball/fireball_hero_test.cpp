/*
 * Plays the fireball ability through whole frames, from the gameplay-started event to the damage
 * on an enemy. The fixture loads the content, builds the level, puts the ability on the hero and
 * places one target; the tests then raise the event or inject a touch and watch what follows. They
 * observe from outside: the casting flag on the hero's animator, the Fireball objects in the
 * scene, and the enemy's health and components. SetUp's order matters, since each step uses what
 * the one before it loaded or created.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/input/input.h"
#include "engine/ui/sprite.h"
#include "game/abilities/fireball/burn.h"
#include "game/abilities/fireball/burn_mover.h"
#include "game/abilities/fireball/fireball.h"
#include "game/abilities/fireball/fireball_abbility.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/flow/game_events_holder.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"
#include "player/hero_fixture.h"

namespace {

using game::Fireball;
using game::FireballAbbility;

// The shipped test level with the shipped hero, the fireball template on
// him and a shipped puncher 6 units ahead: the casting clip's own throws
// drive the volleys here.
struct HeroWithFireballs : hero_test::HeroLevel {
  void SetUp() override {
    HeroLevel::SetUp();
    sb::Assets::Clear();
    sb::Assets::SetContentRoot(SKYBRAWL_DEFAULT_CONTENT);
    std::string error;
    ASSERT_TRUE(sb::InitContent(error)) << error;
    sb::SpriteAtlas::Install();
    sb::Scene& scene = world.NewScene("test_level");
    ASSERT_TRUE(sb::ContentLoader::BuildSceneFile("scenes/test_level.json", scene, error)) << error;
    std::vector<sb::GameObject*> roots = scene.Roots();
    scene.Birth(roots);
    // The level must hold an object named Hero that carries a PlayerController; all that follows
    // hangs on this pointer.
    hero = scene.Find("Hero")->GetComponent<game::PlayerController>();
    sb::Prefab* ability = sb::Assets::Load<sb::Prefab>("prefabs/abilities/fireball.json", &error);
    sb::Prefab* puncher = sb::Assets::Load<sb::Prefab>("prefabs/puncher.json", &error);
    ASSERT_TRUE(ability && puncher) << error;
    // The ability is created under the hero's transform, and FindPosition runs before SetAbbility
    // hands it over. FistLevel::Arm keeps the same order.
    fireballs = scene.Instantiate(*ability, &hero->GetTransform(), true)->GetComponent<FireballAbbility>();
    fireballs->FindPosition();
    hero->SetAbbility(fireballs);
    // About 5.95 units away and some 20 degrees off the +z axis, so a hero facing +z has to turn
    // before he faces the enemy.
    sb::GameObject* puncherObject = scene.Instantiate(*puncher, sb::Vec3(2, 0, 5.6f), sb::Quat(1, 0, 0, 0));
    enemy = puncherObject->GetComponent<game::EnemyAbbilityTarget>();
    // Enough health to outlast the first hits, and a round number: any value below 1000 means that
    // a fireball has landed.
    enemy->SetHealth(1000);
    Step();
  }
  void TearDown() override {
    HeroLevel::TearDown();
    // The asset store is static and so shared between tests; it is emptied here so the next one
    // starts without this content.
    sb::Assets::Clear();
  }
  template <class P>
  bool StepUntil(P pred, int frames = 600) {
    // The predicate is tried before each step and once more after the last, so a condition that
    // already holds costs no frame. The default limit of 600 frames is 10 seconds.
    for (int i = 0; i < frames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  bool Casting() {
    sb::Animator* a = hero->AnimationsController()->Animator();
    // The casting flag is found by its index, 4, so reordering the hero animator's parameters
    // would make this read another one.
    return a->GetBool(a->GetParameter(4).nameHash);
  }
  // Counts the fireballs in the scene at this moment, not a running total of throws.
  size_t Thrown() { return world.ActiveScene().FindObjectsOfType<Fireball>(true).size(); }
  sb::Vec3 LeftAnchor() {
    return world.ActiveScene()
        .Find("Hero/Body/Model/Hips/Spine/Chest/UpperArm.L/ForeArm.L/Hand.L/LeftHandAnchor")
        ->GetTransform()
        .Position();
  }
  game::PlayerController* hero = nullptr;
  FireballAbbility* fireballs = nullptr;
  game::EnemyAbbilityTarget* enemy = nullptr;
};

TEST_F(HeroWithFireballs, TheAttackLoopTurnsTheHeroAndTheClipsThrowsSendFireballsThatSetTheEnemyBurning) {
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  EXPECT_TRUE(fireballs->IsAttackRunning());
  Step();
  EXPECT_TRUE(Casting());
  EXPECT_EQ(Thrown(), 0u) << "the hands have not thrown yet";
  // Counted from the frame after the event, and capped at one second. The tolerance below allows
  // 0.175 to 0.275 s, which is 11 to 16 frames.
  int frames = 0;
  while (Thrown() == 0 && frames < 60) Step(), ++frames;
  ASSERT_EQ(Thrown(), 1u);
  EXPECT_NEAR(frames / 60.0, 0.225, 0.05) << "the left hand's throw in the clip";
  const Fireball* first = world.ActiveScene().FindObjectOfType<Fireball>(true);
  EXPECT_LT(glm::distance(first->GetTransform().Position(), LeftAnchor()), 0.2f);
  Step(30);
  EXPECT_GE(Thrown(), 2u) << "and then the right one";
  // Turned to the enemy in half a second.
  const sb::Vec3 f = hero->GetTransform().Forward();
  // For a hero still looking along +z this product would be 5.6 / 5.95, about 0.94, so passing
  // 0.99 (within about 8 degrees) takes a real turn.
  EXPECT_GT(glm::dot(f, glm::normalize(sb::Vec3(2, 0, 5.6f))), 0.99f);

  ASSERT_TRUE(StepUntil([&] { return enemy->Health() < 1000; }));
  Step();
  auto* burn = enemy->GetGameObject().GetComponent<game::Burn>();
  ASSERT_NE(burn, nullptr);
  EXPECT_NE(enemy->GetGameObject().GetComponent<game::BurnMover>(), nullptr) << "an enemy runs about in panic";
}

TEST_F(HeroWithFireballs, ATouchEndsTheCastAtOnceWhileThrownFireballsFlyOnAndHit) {
  game::GameEventsHolder::Instance()->GameplayStartedRaise();
  ASSERT_TRUE(StepUntil([&] { return Thrown() > 0; }));
  // Nothing may have hit yet, or the damage awaited at the end would not come from a fireball that
  // was in flight during the touch.
  ASSERT_EQ(enemy->Health(), 1000);
  world.GetInput().InjectPointerDown({270, 300});
  Step();
  EXPECT_FALSE(fireballs->IsAttackRunning());
  EXPECT_FALSE(Casting()) << "the casting flag is off in the same frame";
  ASSERT_TRUE(StepUntil([&] { return enemy->Health() < 1000; }, 120)) << "the fireball in flight still hits";
}

}  // namespace
