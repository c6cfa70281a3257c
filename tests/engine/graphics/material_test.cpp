/*
 * Checks when a renderer draws with the material it shares and when with an instance of its own,
 * and how a line's length, width, colour and positions are worked out. Asking a renderer for its
 * material gives it an instance, after which changes stay with that renderer. Preparing instances
 * ahead must not change what is drawn until one is handed out.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/mesh_renderer.h"

namespace sb {
namespace {

TEST(Materials, InstancesAreIndependentOfTheSharedMaterialAndEachOther) {
  World world;
  world.NewScene("m");
  Material shared(ShaderKind::Dissolve, Color(1, 0, 0));
  shared.SetFloat("_Amount", 0);
  auto* a = world.ActiveScene().CreateObject("A").AddComponent<MeshRenderer>();
  auto* b = world.ActiveScene().CreateObject("B").AddComponent<MeshRenderer>();
  a->SetSharedMaterial(&shared);
  b->SetSharedMaterial(&shared);
  // The first call makes a's own instance, so neither b nor the shared material sees the 0.7.
  a->GetMaterial()->SetFloat("_Amount", 0.7f);
  a->GetMaterial()->SetMainTextureOffset({0.25f, 0});
  EXPECT_FLOAT_EQ(a->DrawnMaterial().GetFloat("_Amount"), 0.7f);
  EXPECT_FLOAT_EQ(b->DrawnMaterial().GetFloat("_Amount"), 0.0f);
  EXPECT_FLOAT_EQ(shared.GetFloat("_Amount"), 0.0f);
  EXPECT_EQ(a->GetMaterial(), a->GetMaterial());
  EXPECT_EQ(a->GetSharedMaterial(), &shared);
  EXPECT_EQ(a->DrawnMaterial().MainTextureOffset(), Vec2(0.25f, 0));
  EXPECT_EQ(a->DrawnMaterial().Shader(), ShaderKind::Dissolve);
  // The property was never set, so the fallback passed in comes back.
  EXPECT_EQ(shared.GetFloat("_Missing", 3), 3);
}

TEST(Materials, InstancesMadeAheadAreDrawnOnlyOnceHandedOutAndThenMatchTheSharedMaterial) {
  World world;
  world.NewScene("m");
  Material shared(ShaderKind::Dissolve, Color(1, 0, 0));
  shared.SetFloat("_Amount", 0);
  auto* r = world.ActiveScene().CreateObject("A").AddComponent<MeshRenderer>();
  r->SetSharedMaterial(&shared);
  r->PrepareMaterialInstances();
  EXPECT_EQ(&r->DrawnMaterial(), &shared) << "still drawn with the shared material";
  // Changed after the instance was prepared, so a stale copy would still show 0 and Dissolve when
  // handed out.
  shared.SetFloat("_Amount", 0.25f);
  shared.SetShader(ShaderKind::Lit);
  std::vector<Material*> handed;
  r->AppendMaterials(handed);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_NE(handed[0], &shared);
  EXPECT_EQ(&r->DrawnMaterial(), handed[0]);
  EXPECT_FLOAT_EQ(handed[0]->GetFloat("_Amount"), 0.25f) << "what the shared one is now, not when made";
  EXPECT_EQ(handed[0]->Shader(), ShaderKind::Lit);
  EXPECT_EQ(r->GetMaterials(), handed) << "the same instance after";
  // Setting the same material again still counts as a reset.
  r->SetSharedMaterial(&shared);
  r->PrepareMaterialInstances();
  EXPECT_EQ(&r->DrawnMaterial(), &shared) << "a new shared material drops the instance and its spare";
}

TEST(Lines, WidthAndColourRunAlongTheLine) {
  World world;
  world.NewScene("l");
  GameObject& go = world.ActiveScene().CreateObject("Beam");
  auto* line = go.AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}});
  line->SetWidth(1, 0);
  line->SetColors(Color(1, 0, 0, 1), Color(0, 0, 1, 0));
  // Segments of 3 and 4. Width and colour run evenly from start to end, so red at a quarter of the
  // way is 0.75.
  EXPECT_FLOAT_EQ(line->Length(), 7);
  EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(line->ColorAt(0.25f).r, 0.75f);
  line->SetUseWorldSpace(false);
  go.GetTransform().SetPosition({0, 2, 0});
  // In local space the object's position is added: (0, 0, 3) moved up by 2.
  EXPECT_EQ(line->WorldPosition(1), Vec3(0, 2, 3));
}

}  // namespace
}  // namespace sb
