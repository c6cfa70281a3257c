#include <gtest/gtest.h>

#include <string>

#include "combat/fight_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "game/enemies/disintegration_effect.h"

namespace fight_test {
namespace {

// A model of several parts: a two-slot renderer on the effect's own object,
// a part below it, a part that is still hidden when the dissolve starts, and
// a designer-set renderer that lives outside the model.
struct Dissolving : FightLevel {
  void SetUp() override {
    FightLevel::SetUp();
    const std::string crate = R"({"asset": "materials/crate_dissolve.json"})";
    const std::string barrel = R"({"asset": "materials/barrel_dissolve.json"})";
    Build(R"({"name": "Outside", "components": [{"type": "MeshRenderer", "fields": {"_primitive": "Box", "_materials": [)" +
          barrel + R"(]}}]},
             {"name": "Model", "active": false, "components": [
                {"type": "MeshRenderer", "fields": {"_primitive": "Box", "_materials": [)" + crate + ", " + barrel +
          R"(]}},
                {"type": "DisintegrationEffect", "fields": {"_renderer": {"ref": "Outside"}, "_duration": 0.5}}],
              "children": [
                {"name": "Part", "components": [{"type": "MeshRenderer", "fields": {"_primitive": "Sphere", "_materials": [)" +
          crate + R"(]}}],
                 "children": [{"name": "Hidden", "active": false, "components": [
                   {"type": "MeshRenderer", "fields": {"_primitive": "Box", "_materials": [)" +
          barrel + R"(]}}]}]}]})");
    Step();
    effect = world.ActiveScene().FindObjectOfType<game::DisintegrationEffect>(true);
    ASSERT_NE(effect, nullptr);
  }
  sb::Renderer& RendererOf(const std::string& path) { return *Object(path).GetComponent<sb::Renderer>(); }
  // Every slot of the renderer reads the same amount from its own instance; -1 where they differ.
  float Amount(const std::string& path) {
    auto materials = RendererOf(path).GetMaterials();
    if (materials.empty()) return -2;
    const float first = materials[0]->GetFloat(game::DisintegrationEffect::SHADER_PROPERTY_NAME, -1);
    for (sb::Material* m : materials)
      if (m->GetFloat(game::DisintegrationEffect::SHADER_PROPERTY_NAME, -1) != first) return -1;
    return first;
  }
  game::DisintegrationEffect* effect = nullptr;
};

TEST_F(Dissolving, EveryRendererOfTheModelAndTheDesignersOneRunFromZeroToOneTogether) {
  effect->Play();
  Step();
  for (const char* path : {"Outside", "Model", "Model/Part"}) {
    EXPECT_GT(Amount(path), 0) << path;
    EXPECT_LT(Amount(path), 0.1f) << path;
  }
  // A part shown mid-way joins at the current amount rather than popping in whole.
  Object("Model/Part/Hidden").SetActive(true);
  Step();
  EXPECT_FLOAT_EQ(Amount("Model/Part/Hidden"), Amount("Model"));
  EXPECT_FLOAT_EQ(Amount("Model/Part"), Amount("Model"));

  StepUntil([&] { return !effect->IsPlaying(); });
  EXPECT_FALSE(Object("Model").ActiveSelf());
  for (const char* path : {"Outside", "Model", "Model/Part", "Model/Part/Hidden"}) EXPECT_GE(Amount(path), 1) << path;
  EXPECT_EQ(RendererOf("Model").GetSharedMaterial()->GetFloat("_Amount", -1), 0);
}

}  // namespace
}  // namespace fight_test
