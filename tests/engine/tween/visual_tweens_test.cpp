/*
 * Tweens the visible properties of images and materials inside a stepped World, checking that each
 * tween changes its own property and belongs to the right target. The image or material passed to
 * the factory is also the key for completing or killing its tweens later.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/graphics/material.h"
#include "engine/tween/visual_tweens.h"
#include "engine/ui/image.h"

namespace sb {
namespace {

class VisualTweenTest : public ::testing::Test {
 protected:
  Image& MakeImage() {
    GameObject& go = world.ActiveScene().CreateObject("Bar", nullptr, true);
    return *go.AddComponent<Image>();
  }
  World world;
};

TEST_F(VisualTweenTest, FillAndFadeWriteOnlyTheirOwnPart) {
  Image& image = MakeImage();
  image.SetColor(Color(0.2f, 0.4f, 0.6f, 1));
  image.SetFillAmount(1);
  Tweens::Fill(image, 0.5f, 0.4f).SetEase(Ease::Linear);
  // Runs alongside the fill on the same image and must change alpha alone, leaving red, green and
  // blue as set.
  Tweens::Fade(image, 0, 0.4f).SetEase(Ease::Linear);
  world.StepFrames(2, 0.1f);
  EXPECT_NEAR(image.FillAmount(), 0.75f, 1e-4f);
  EXPECT_NEAR(image.GetColor().a, 0.5f, 1e-4f);
  world.StepFrames(2, 0.1f);
  EXPECT_EQ(image.FillAmount(), 0.5f);
  EXPECT_EQ(image.GetColor(), Color(0.2f, 0.4f, 0.6f, 0));
}

TEST_F(VisualTweenTest, ImageIsTheTarget) {
  Image& image = MakeImage();
  Tween fill = Tweens::Fill(image, 0, 1);
  Tween tint = Tweens::ColorTo(image, Color::Black(), 1);
  world.StepFrames(1, 0.1f);
  // Both tweens count under the image itself, not under its game object or transform.
  EXPECT_EQ(Tweens::Complete(image), 2);
  EXPECT_EQ(image.FillAmount(), 0);
  EXPECT_EQ(image.GetColor(), Color::Black());

  Tween again = Tweens::Fill(image, 1, 1);
  DestroyImmediate(&image.GetGameObject());
  EXPECT_FALSE(again.IsActive());
  // The image is gone by now, so a tween still alive would write to a destroyed component.
  world.StepFrames(3, 0.1f);
}

TEST_F(VisualTweenTest, MaterialPropertiesByName) {
  Material m(ShaderKind::Dissolve);
  m.SetFloat("_Amount", 0);
  Tweens::MaterialFloat(m, "_Amount", 1, 0.5f).SetEase(Ease::Linear);
  Tweens::TextureOffset(m, "_MainTex", Vec2(0, 2), 0.5f).SetEase(Ease::Linear).SetLoops(-1);
  Tweens::MaterialColor(m, "_RimColor", Color(1, 0, 0, 1), 0.5f);
  world.StepFrames(2, 0.1f);
  EXPECT_NEAR(m.GetFloat("_Amount"), 0.4f, 1e-4f);
  world.StepFrames(4, 0.1f);
  EXPECT_EQ(m.GetFloat("_Amount"), 1);
  // After 0.6 s the looping offset is 0.1 s into its second 0.5 s cycle: 0.2 of 2 is 0.4.
  EXPECT_NEAR(m.MainTextureOffset().y, 0.4f, 1e-4f);  // into its second cycle
  EXPECT_EQ(m.GetColor("_RimColor"), Color(1, 0, 0, 1));
  // The two finite tweens ended at 0.5 s, so the endless offset tween is the one left.
  EXPECT_EQ(Tweens::Kill(m), 1);
}

}  // namespace
}  // namespace sb
