/*
 * Loads the game's own character prefabs and animator controllers and checks what other code
 * depends on: parameter order, named states and layers, paths in the hierarchy, default active
 * states and ragdoll wiring. The fixture first brings up the content system, then each test either
 * spawns a prefab into the fixture's world or loads a controller directly as an asset. Just one
 * test steps frames; the others read the objects as they stand after instantiation. Paths and
 * names are written out here, so renaming a bone or reordering parameters in the content means
 * changing these tests too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/twist_chain_constraint.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"

namespace sb {
namespace {

class CharacterContent : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to load assets
    // from content that failed to start.
    ASSERT_TRUE(InitContent(err)) << err;
  }
  // Returns null after recording a non-fatal failure when the asset is missing or is not a Prefab,
  // since dynamic_cast gives null in both cases. Callers therefore need their own ASSERT_NE before
  // using the result.
  GameObject* Spawn(const std::string& path) {
    std::string err;
    auto* prefab = dynamic_cast<Prefab*>(Assets::Load(path, &err));
    EXPECT_NE(prefab, nullptr) << err;
    return prefab ? world.ActiveScene().Instantiate(*prefab) : nullptr;
  }
  World world;
};

TEST_F(CharacterContent, EveryCharacterPrefabBuildsAndAnimates) {
  for (const char* path : {"characters/hero.json", "characters/hero_menu.json", "characters/puncher.json",
                           "characters/big_gunner.json", "characters/super_big_gunner.json", "characters/sniper.json",
                           "characters/wings.json", "characters/tentacle.json", "characters/mechanicaltentacle.json",
                           "characters/injection_hand.json", "characters/helmet_hand.json", "characters/magnet_hand.json"}) {
    SCOPED_TRACE(path);
    GameObject* go = Spawn(path);
    ASSERT_NE(go, nullptr);
    go->SetActive(true);
    Animator* a = go->GetComponentInChildren<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->Controller(), nullptr);
    // A third of a second in total. The state's time has to have advanced beyond 0, which a
    // controller that is assigned but never evaluated would not manage.
    world.StepFrames(10, 1.0f / 30);
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  }
}

TEST_F(CharacterContent, ControllersListTheParametersTheGameReadsByPosition) {
  // The expected names are a prefix: a controller may list more parameters after them, but these
  // must hold indices 0, 1, 2 and so on in this order.
  struct Expect {
    const char* controller;
    std::vector<std::string> first;
  };
  const Expect cases[] = {
      {"anim/hero/hero.controller.json", {"Speed", "Turn", "Punch", "Laser", "FireballCast"}},
      {"anim/enemy/puncher.controller.json", {"Run", "Attack", "Burning", "Stun"}},
      {"anim/enemy/gunner.controller.json", {"Run", "Attack", "Burning", "Stun"}},
      {"anim/enemy/sniper.controller.json", {"Run", "Attack", "Burning", "Stun"}},
      {"anim/enemy/melee.controller.json", {"Run", "Attack", "Burning", "Stun"}},
      {"anim/wings/wings.controller.json", {"Attack"}},
      {"anim/tentacle/tentacle.controller.json", {"Attack"}},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.controller);
    std::string err;
    auto* c = dynamic_cast<AnimatorController*>(Assets::Load(e.controller, &err));
    ASSERT_NE(c, nullptr) << err;
    // Fatal, because the loop below indexes Parameters() up to the length of the expected list.
    ASSERT_GE(c->Parameters().size(), e.first.size());
    for (size_t i = 0; i < e.first.size(); ++i) EXPECT_EQ(c->Parameters()[i].name, e.first[i]);
  }
  auto* hero = Assets::Load<AnimatorController>("anim/hero/hero.controller.json");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->Layers().size(), 4u);
  EXPECT_GE(hero->FindState(0, StringToHash("Idle")), 0);
  EXPECT_GE(hero->FindState(0, StringToHash("Fly")), 0);
  EXPECT_GE(hero->FindParameter(StringToHash("Death")), 0);
  auto* menu = Assets::Load<AnimatorController>("anim/hero/hero_menu.controller.json");
  ASSERT_NE(menu, nullptr);
  // Starts at 1 to leave out the base layer; each layer above it must have its own Hello state.
  for (int l = 1; l < static_cast<int>(menu->Layers().size()); ++l) EXPECT_GE(menu->FindState(l, StringToHash("Hello")), 0);
}

TEST_F(CharacterContent, HeroLooksAnchorsAndTheBrawlerMorph) {
  GameObject* hero = Spawn("characters/hero.json");
  ASSERT_NE(hero, nullptr);
  Transform& t = hero->GetTransform();
  for (const char* path : {"Model/Common", "Model/LaserMan", "Model/Varnok", "Model/RigTarget",
                           "Model/Hips/Spine/Chest/LasersPosition", "Model/Hips/Spine/Chest/WingsPosition",
                           "Model/Hips/Spine/TentaclesPosition"})
    EXPECT_NE(t.Find(path), nullptr) << path;
  EXPECT_TRUE(t.Find("Model/Common")->GetGameObject().ActiveSelf());
  EXPECT_FALSE(t.Find("Model/Varnok")->GetGameObject().ActiveSelf());
  GameObject& varnok = t.Find("Model/Varnok")->GetGameObject();
  varnok.SetActive(true);
  auto* torso = t.Find("Model/Varnok/Torso")->GetGameObject().GetComponent<MeshRenderer>();
  ASSERT_NE(torso, nullptr);
  ASSERT_GE(torso->BlendShapeCount(), 1);
  // The prefab itself must bring shape 0 at its full weight of 100, as nothing in this test sets
  // it.
  EXPECT_FLOAT_EQ(torso->GetBlendShapeWeight(0), 100);
  auto* twist = hero->GetComponentInChildren<TwistChainConstraint>();
  ASSERT_NE(twist, nullptr);
  // Compares pointers, so the reference stored in the prefab must have been resolved to the
  // RigTarget of this very instance.
  EXPECT_EQ(twist->RootTarget(), t.Find("Model/RigTarget"));
}

TEST_F(CharacterContent, EnemiesCarryTheirWeaponAndAnInactiveRagdollTwin) {
  for (const char* path : {"characters/big_gunner.json", "characters/sniper.json", "characters/puncher.json"}) {
    SCOPED_TRACE(path);
    GameObject* e = Spawn(path);
    ASSERT_NE(e, nullptr);
    Transform* ragdoll = e->GetTransform().Find("Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FALSE(ragdoll->GetGameObject().ActiveSelf());
    std::vector<Rigidbody*> bodies;
    // The true asks for inactive objects as well; the ragdoll was just found switched off, so its
    // bodies would otherwise be passed over.
    ragdoll->GetGameObject().GetComponentsInChildren(bodies, true);
    EXPECT_GE(bodies.size(), 10u);
    std::vector<CharacterJoint*> joints;
    ragdoll->GetGameObject().GetComponentsInChildren(joints, true);
    // Joints link the bodies into one tree: each body but the root hangs on another, so 11 bodies
    // need 10 joints.
    EXPECT_EQ(joints.size(), bodies.size() - 1);
    Transform* gun = e->GetTransform().Find("Model/Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Gun");
    // Checks both directions at once: the gunner and the sniper must have a gun under the right
    // hand, and the puncher must not. Wrapping path in std::string makes this compare text, not
    // pointers.
    EXPECT_EQ(gun != nullptr, std::string(path) != "characters/puncher.json");
  }
}

}  // namespace
}  // namespace sb
