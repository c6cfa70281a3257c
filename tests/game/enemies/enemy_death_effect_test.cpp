/*
 * Kills a prefab enemy with two kinds of ability and checks what becomes of its body. The fixture
 * builds the level, then remembers the effect component and the renderers visible before the blow;
 * each test kills through the same helper and compares the result with that record. A Lasers kill
 * hides the enemy and plays the effect on a detached object, while a Wings kill leaves the effect
 * idle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "combat/fight_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "game/enemies/disintegration_effect.h"
#include "game/enemies/enemy_abbility_target.h"
#include "game/enemies/enemy_controller.h"

namespace fight_test {
namespace {

// The levels' puncher, killed outright by an ability of the given kind.
struct PuncherDeath : FightLevel {
  void SetUp() override {
    FightLevel::SetUp();
    Build(R"({"prefab": "prefabs/puncher.json", "name": "Puncher", "transform": {"position": [0, 0, 6]}})");
    Step();
    target = &Get<game::EnemyAbbilityTarget>("Puncher");
    dissolve = Object("Puncher").GetComponentInChildren<game::DisintegrationEffect>(true);
    ASSERT_NE(dissolve, nullptr);
    // Everything the player sees of the enemy just before the fatal hit.
    std::vector<sb::Renderer*> all;
    // The list must be taken while the enemy is alive, since its death deactivates the object and
    // nothing under it would count as visible afterwards.
    Object("Puncher").GetComponentsInChildren(all);
    for (sb::Renderer* r : all)
      if (r->IsVisible()) shown.push_back(r);
    ASSERT_GT(shown.size(), 1u) << "a whole body, not one primitive";
  }
  void Kill(game::AbbilityKind kind) {
    auto* killer = world.ActiveScene().CreateObject("Killer").AddComponent<KindAbbility>();
    killer->kind = kind;
    killer->damage = 1000;
    target->TakeAttack(killer);
    target->Die(killer);
  }
  game::EnemyAbbilityTarget* target = nullptr;
  game::DisintegrationEffect* dissolve = nullptr;
  std::vector<sb::Renderer*> shown;
};

TEST_F(PuncherDeath, TheLasersDissolveTheWholeBodyInThePoseItDiedInEveryPartThroughItsOwnMaterials) {
  // Positions are copied as values before the kill, so later movement of the live parts cannot
  // shift the expected pose.
  std::vector<sb::Vec3> poseBefore;
  for (sb::Renderer* r : shown) poseBefore.push_back(r->GetTransform().Position());

  Kill(game::AbbilityKind::Lasers);
  EXPECT_FALSE(Object("Puncher").ActiveInHierarchy());
  ASSERT_TRUE(dissolve->IsPlaying());
  EXPECT_EQ(dissolve->GetTransform().Parent(), nullptr);
  Step();

  // What dissolves is what the player saw: a visible, dissolving part where each part stood.
  std::vector<sb::Renderer*> visible;
  for (sb::Renderer* r : dissolve->DissolvedRenderers())
    if (r->IsVisible()) visible.push_back(r);
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::string name = shown[i]->GetGameObject().Name();
    // Parts are matched by place, within 0.001 units, and not by name. The size comparison after
    // the loop then rules out extra visible parts.
    auto at = std::find_if(visible.begin(), visible.end(), [&](sb::Renderer* r) {
      return glm::length(r->GetTransform().Position() - poseBefore[i]) < 1e-3f;
    });
    EXPECT_NE(at, visible.end()) << name << " has no dissolving part where it stood";
  }
  EXPECT_EQ(visible.size(), shown.size());
  for (sb::Renderer* r : visible) {
    const std::string name = r->GetGameObject().Name();
    sb::Material* shared = r->GetSharedMaterial();
    ASSERT_TRUE(shared) << name;
    EXPECT_EQ(shared->Shader(), sb::ShaderKind::Dissolve) << name << " cannot dissolve";
    // The fallback of -1 makes a material without the property fail the check instead of passing
    // as zero. One step into the effect the amount has left 0 but is still under 0.1.
    const float amount = r->GetMaterial()->GetFloat(game::DisintegrationEffect::SHADER_PROPERTY_NAME, -1);
    EXPECT_GT(amount, 0) << name;
    EXPECT_LT(amount, 0.1f) << name;
    EXPECT_EQ(shared->GetFloat("_Amount", -1), 0) << name << ": the shared asset is never touched";
  }
  // The effect's end is seen as its own object switching off; two frames of slack absorb the
  // rounding of its duration to whole steps.
  const int frames = StepUntil([&] { return !dissolve->GetGameObject().ActiveSelf(); });
  EXPECT_NEAR(frames * kFrame, dissolve->Duration(), 2 * kFrame);
  for (sb::Renderer* r : visible)
    EXPECT_GE(r->GetMaterial()->GetFloat("_Amount", -1), 1) << r->GetGameObject().Name();
}

TEST_F(PuncherDeath, ARagdollDeathLeavesTheLiveModelWholeAndHidden) {
  Kill(game::AbbilityKind::Wings);
  EXPECT_FALSE(dissolve->IsPlaying());
  EXPECT_FALSE(dissolve->GetGameObject().ActiveInHierarchy()) << "hidden with the enemy";
  for (sb::Renderer* r : dissolve->DissolvedRenderers())
    EXPECT_EQ(r->DrawnMaterial().GetFloat("_Amount", -1), 0) << r->GetGameObject().Name();
}

}  // namespace
}  // namespace fight_test
