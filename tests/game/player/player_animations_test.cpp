/*
 * Checks how the hero's skins, actions, speed and death reach the animator, and how MeshChanger
 * swaps the model sets, either at once or by a morph over time. Each test builds a level whose
 * hero has an Animator running a hand-made controller, with a separate Changer object that owns
 * three sets. The controller must be registered as an asset before the level is built, since the
 * scene text refers to it by path.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/data/assets.h"
#include "engine/graphics/mesh_renderer.h"
#include "game/player/mesh_changer.h"
#include "game/player/move_handler.h"
#include "game/player/player_animations_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_move.h"
#include "game/combat/damage_reciever.h"
#include "game/game.h"
#include "hero_fixture.h"

namespace {

using hero_test::HeroLevel;
using game::PlayerAnimationsController;

// The hero's controller as the game reads it: five parameters by position,
// the Death trigger, Idle and Fly, and four layers.
std::unique_ptr<sb::AnimatorController> HeroController() {
  // The order of the calls matters. Unused fills position 1, which puts Punch, Laser and
  // FireballCast at positions 2 to 4, and the layers become 0 Base, 1 Melee, 2 Laser and 3
  // Fireball. The states have no clips, because the tests read only parameters and layer weights.
  auto c = std::make_unique<sb::AnimatorController>();
  c->AddParameter("Speed", sb::AnimatorParameterType::Float);
  c->AddParameter("Unused", sb::AnimatorParameterType::Float);
  c->AddParameter("Punch", sb::AnimatorParameterType::Bool);
  c->AddParameter("Laser", sb::AnimatorParameterType::Bool);
  c->AddParameter("FireballCast", sb::AnimatorParameterType::Bool);
  c->AddParameter("Death", sb::AnimatorParameterType::Trigger);
  c->AddLayer("Base");
  c->AddState(0, "Idle", nullptr);
  c->AddState(0, "Fly", nullptr);
  c->AddLayer("Melee", 0);
  c->AddLayer("Laser", 0);
  c->AddLayer("Fireball", 0);
  return c;
}

struct Looks : HeroLevel {
  void SetUp() override {
    HeroLevel::SetUp();
    // Drops assets left from earlier, then adds the controller under the very path that the JSON
    // below names.
    sb::Assets::Clear();
    sb::Assets::Add("test/hero.controller.json", HeroController());
    Build(R"(,
        {"type": "Animator", "fields": {"_controller": {"asset": "test/hero.controller.json"}}},
        {"type": "PlayerAnimationsController", "fields": {"_animator": {"ref": "Hero"}}})",
          R"(,
        {"name": "Sets", "children": [
          {"name": "Common", "components": [{"type": "MeshRenderer", "fields": {"_primitive": "Box"}}]},
          {"name": "LaserMan", "active": false},
          {"name": "Varnok", "active": false, "children": [
            {"name": "Torso", "components": [{"type": "MeshRenderer"}, {"type": "PrimitiveMorph",
                "fields": {"_primitive": "Box", "_size": [1, 1, 1], "_morphSize": [2, 2, 2]}}]}]}]},
        {"name": "Changer", "components": [{"type": "MeshChanger", "fields": {
            "_commonMesh": {"ref": "Sets/Common"}, "_laserManMesh": {"ref": "Sets/LaserMan"},
            "_varnokMesh": {"ref": "Sets/Varnok"}}}]})");
    sb::Scene& s = world.ActiveScene();
    hero = s.Find("Hero")->GetComponent<game::PlayerController>();
    animator = s.Find("Hero")->GetComponent<sb::Animator>();
    anims = hero->AnimationsController();
    // The hero carries a MeshChanger of his own with no sets assigned. The tests use this one,
    // whose three mesh fields are filled in.
    changer = s.Find("Changer")->GetComponent<game::MeshChanger>();
    common = s.Find("Sets/Common");
    laserMan = s.Find("Sets/LaserMan");
    varnok = s.Find("Sets/Varnok");
    morph = s.Find("Sets/Varnok/Torso")->GetComponent<sb::MeshRenderer>();
  }
  void TearDown() override {
    // The scene is unloaded first, while the controller its animator uses is still registered.
    HeroLevel::TearDown();
    sb::Assets::Clear();
  }
  // Weights in the order Melee, Laser, Fireball; the base layer is left out.
  std::vector<float> AttackLayers() const {
    return {animator->GetLayerWeight(1), animator->GetLayerWeight(2), animator->GetLayerWeight(3)};
  }

  game::PlayerController* hero = nullptr;
  sb::Animator* animator = nullptr;
  PlayerAnimationsController* anims = nullptr;
  game::MeshChanger* changer = nullptr;
  sb::GameObject *common = nullptr, *laserMan = nullptr, *varnok = nullptr;
  sb::MeshRenderer* morph = nullptr;
};

// The skins are applied in turn to one hero, so each must also clear the layer set before it; the
// common skin comes last and has the fireball layer to clear. No frame is stepped, so the weights
// must change within the call.
TEST_F(Looks, SkinsSetTheThreeAttackLayersTogether) {
  struct Case {
    std::function<void(game::PlayerController&)> skin;
    std::vector<float> layers;
  };
  const Case cases[] = {
      {[](game::PlayerController& h) { h.LaserManSkin(); }, {0, 1, 0}},
      {[](game::PlayerController& h) { h.VarnokSkin(); }, {1, 0, 0}},
      {[](game::PlayerController& h) { h.FireballCasterSkin(); }, {0, 0, 1}},
      {[](game::PlayerController& h) { h.CommonSkin(); }, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    c.skin(*hero);
    EXPECT_EQ(AttackLayers(), c.layers);
  }
}

TEST_F(Looks, DeathClearsEveryAttackLayerAndSetsTheTrigger) {
  // Turns an attack layer on first, so that death has something to clear.
  hero->LaserManSkin();
  anims->EnableAttackLayer();
  anims->Death();
  EXPECT_EQ(AttackLayers(), (std::vector<float>{0, 0, 0}));
  // Read before any frame is stepped, since an animator may consume a trigger when it updates.
  EXPECT_TRUE(animator->GetBool("Death"));
}

// The animator is asked by name while the game code goes by position, so a parameter added in the
// wrong place in HeroController would make these checks fail.
TEST_F(Looks, FlagsAreTheParametersAtPositionsTwoToFour) {
  hero->PlayLaser();
  hero->PlayFireballCast();
  EXPECT_TRUE(animator->GetBool("Laser"));
  EXPECT_TRUE(animator->GetBool("FireballCast"));
  EXPECT_FALSE(animator->GetBool("Punch"));
  hero->StopPlayLaser();
  hero->PlayPunch();
  EXPECT_FALSE(animator->GetBool("Laser"));
  EXPECT_TRUE(animator->GetBool("Punch"));
}

TEST_F(Looks, TheSpeedFollowsTheSteeringAndDropsToZeroTheFrameAfterDeath) {
  Step();
  world.GetInput().InjectPointerDown({100, 100});
  Step();
  world.GetInput().InjectPointerMove({100, 150});
  // Two seconds give the speed time to level out; the 50 pixel drag settles at 0.5.
  Step(120);
  EXPECT_NEAR(animator->GetFloat("Speed"), 0.5f, 1e-3f);
  auto* killer = world.ActiveScene().CreateObject("Killer").AddComponent<hero_test::TestAttacker>();
  // Far more than the hero's 100 health, so one hit kills.
  killer->damage = 1000;
  hero->DamageReciever()->TakeDamage(killer);
  Step();
  EXPECT_EQ(animator->GetFloat("Speed"), 0);
}

// Nothing is stepped here: hiding the old set and showing the new one must both happen inside the
// call.
TEST_F(Looks, InstantSwitchesShowOneSet) {
  changer->LaserMan();
  EXPECT_EQ(changer->CurrentMesh(), laserMan);
  EXPECT_FALSE(common->ActiveSelf());
  EXPECT_TRUE(laserMan->ActiveSelf());
  changer->Varnok();
  EXPECT_EQ(changer->CurrentMesh(), varnok);
  EXPECT_TRUE(varnok->ActiveSelf());
  EXPECT_FALSE(laserMan->ActiveSelf());
}

TEST_F(Looks, LaserManShowsAtOnceWhileVarnokMorphsBackThenHides) {
  changer->VarnokSmoothEnable(1);
  // Weight 100 is the fully morphed shape and 0 the plain one, so Varnok appears morphed and eases
  // to plain over the given second.
  EXPECT_EQ(morph->GetBlendShapeWeight(0), 100);
  // 60 frames make one second; the extra one carries it past the end.
  Step(61);
  EXPECT_NEAR(morph->GetBlendShapeWeight(0), 0, 1e-3f);

  // Now the morph runs the other way, from 0 to 100, while the laser set is already showing.
  changer->LaserManSmooth(1);
  EXPECT_TRUE(laserMan->ActiveSelf());
  EXPECT_FALSE(common->ActiveSelf());
  EXPECT_EQ(changer->CurrentMesh(), laserMan);
  // Half a second in, Varnok must still be visible and partly morphed, though the current mesh is
  // already the laser man.
  Step(30);
  EXPECT_TRUE(varnok->ActiveSelf());
  EXPECT_GT(morph->GetBlendShapeWeight(0), 0);
  EXPECT_LT(morph->GetBlendShapeWeight(0), 100);
  EXPECT_EQ(changer->CurrentMesh(), laserMan);
  // 61 frames in all, just past the second: Varnok is hidden only once the morph is complete, and
  // the late hiding must not change the current mesh.
  Step(31);
  EXPECT_FALSE(varnok->ActiveSelf());
  EXPECT_NEAR(morph->GetBlendShapeWeight(0), 100, 1e-3f);
  EXPECT_EQ(changer->CurrentMesh(), laserMan);
}

}  // namespace
