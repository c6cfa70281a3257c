/*
 * Checks the easing functions against fixed sample values and against rules that whole groups of
 * them must obey. EvaluateEase maps a cycle position from 0 to 1 to a progress value, given either
 * a named easing or an animation curve. The last test checks that the type registry lists the
 * easings and loop types by name, as content files need.
 */
#include <gtest/gtest.h>

#include <typeindex>

#include "engine/data/registry.h"
#include "engine/math/curves.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace sb {
// Declared by hand in sb, outside the unnamed namespace, so that it refers to the engine's own
// function.
void RegisterTweenTypes(TypeRegistry& registry);
namespace {

// Expected progress of one easing at position t. For example, OutBounce at 0.2 is still in its
// first arc, giving 7.5625 * 0.2 * 0.2 = 0.3025, while 0.5 falls in the second arc.
struct EaseSample {
  Ease ease;
  float t;
  float expected;
};

// Expected values worked out by hand from the textbook definitions.
const EaseSample kSamples[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.75f, 0.8828125f},
};

TEST(Ease, ValuesAtSamplePoints) {
  for (const EaseSample& s : kSamples)
    EXPECT_NEAR(EvaluateEase(s.ease, s.t), s.expected, 2e-6f) << EaseName(s.ease) << " at " << s.t;
}

TEST(Ease, EveryEasingStartsAtZeroAndEndsAtOneAndClampsTime) {
  // Counts on the easings being numbered from 0 without gaps and on InOutBounce being the last.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(EvaluateEase(e, 0), 0.0f) << EaseName(e);
    EXPECT_EQ(EvaluateEase(e, 1), 1.0f) << EaseName(e);
    EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f) << EaseName(e);
  }
}

// An In easing is its Out partner turned about the centre: InQuad at 0.3 is 0.09, and 1 minus
// OutQuad at 0.7 is 1 - 0.91, the same.
TEST(Ease, InAndOutMirrorEachOther) {
  const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},
                           {Ease::InCubic, Ease::OutCubic}, {Ease::InExpo, Ease::OutExpo},
                           {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},
                           {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
  for (auto& p : pairs)
    for (float t : {0.1f, 0.3f, 0.5f, 0.8f})
      EXPECT_NEAR(EvaluateEase(p[0], t), 1 - EvaluateEase(p[1], 1 - t), 1e-5f) << EaseName(p[0]) << " at " << t;
}

TEST(Ease, OvershootChangesOnlyTheBackFamily) {
  EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, 0), 0.875f, 1e-6f);  // no overshoot: a cubic
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.5f, 3), EvaluateEase(Ease::OutBack, 0.5f));
  // The third argument is ignored outside the Back easings, so OutQuad keeps its usual 0.75.
  EXPECT_EQ(EvaluateEase(Ease::OutQuad, 0.5f, 3), 0.75f);
}

TEST(Ease, CurveIsStretchedOverTheCycle) {
  // The keys lie at times 2 and 4, so position 0.5 is read at time 3, halfway up the line.
  const AnimationCurve rising = AnimationCurve::Linear(2, 0, 4, 1);
  EXPECT_NEAR(EvaluateEase(rising, 0.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(rising, 1), 1, 1e-5f);
  // A curve without keys acts as a linear easing.
  EXPECT_FLOAT_EQ(EvaluateEase(AnimationCurve(), 0.3f), 0.3f);
}

TEST(Ease, ContentFilesNameEasingsAndLoopTypes) {
  TypeRegistry registry;
  RegisterTweenTypes(registry);
  const auto* table = registry.EnumTable(std::type_index(typeid(Ease)));
  ASSERT_NE(table, nullptr);
  bool foundOutBack = false;
  for (auto& [name, value] : *table)
    if (name == "OutBack") foundOutBack = value == static_cast<long long>(Ease::OutBack);
  EXPECT_TRUE(foundOutBack);
  // The size check makes sure that no easing was left out of the table.
  EXPECT_EQ(table->size(), static_cast<size_t>(Ease::InOutBounce) + 1);
  EXPECT_NE(registry.EnumTable(std::type_index(typeid(LoopType))), nullptr);
}

}  // namespace
}  // namespace sb
