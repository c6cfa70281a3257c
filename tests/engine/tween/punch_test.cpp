/*
 * Checks punch tweens, which push a value away from its start, let it swing and bring it back. The
 * first tests sample the PunchOffset curve alone; the others run whole tweens by stepping a world.
 * The rule shared by the tween tests is that the value ends exactly where it began, so they
 * compare it without a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace sb {
namespace {

// Vibrato sets how many steps the swing has, and elasticity limits how far it may go past the
// start on the other side.
struct PunchShape {
  int vibrato;
  float elasticity;
};

const PunchShape kShapes[] = {{0, 1}, {1, 1}, {1, 0}, {3, 0.5f}, {10, 1}, {10, 0}};

TEST(PunchOffset, ReachesTheFullPunchFirstThenSwingsNoFurtherThanElasticityAllows) {
  for (const PunchShape& s : kShapes) {
    EXPECT_EQ(PunchOffset(0, s.vibrato, s.elasticity), 0);
    EXPECT_EQ(PunchOffset(1, s.vibrato, s.elasticity), 0);
    // The first turning point sits at the end of the first of vibrato + 2 equal steps.
    EXPECT_NEAR(PunchOffset(1.0f / (s.vibrato + 2), s.vibrato, s.elasticity), 1, 1e-5f) << s.vibrato;
    float lowest = 0, highest = 0;
    for (int i = 0; i <= 1000; ++i) {
      const float k = PunchOffset(i / 1000.0f, s.vibrato, s.elasticity);
      lowest = std::min(lowest, k);
      highest = std::max(highest, k);
    }
    EXPECT_LE(highest, 1 + 1e-5f);
    // With elasticity 0 the value may not cross the start at all; with 0.5 it may go back by half
    // a punch.
    EXPECT_GE(lowest, -s.elasticity - 1e-5f) << s.vibrato << " " << s.elasticity;
    if (s.vibrato > 0 && s.elasticity > 0) {
      EXPECT_LT(lowest, 0);
    }
  }
}

TEST(PunchOffset, OneVibrationWithFullElasticitySwingsBackHalfAsFar) {
  // Vibrato 1 gives three equal steps, so the second turning point is at 2/3.
  EXPECT_NEAR(PunchOffset(2.0f / 3, 1, 1), -0.5f, 1e-5f);
}

class PunchTest : public ::testing::Test {
 protected:
  Transform& MakeTransform() { return world.ActiveScene().CreateObject("Model").GetTransform(); }
  World world;
};

TEST_F(PunchTest, TransformPunchesSpringBackExactlyToWhereTheyBegan) {
  for (const PunchShape& s : kShapes) {
    Transform& t = MakeTransform();
    const Vec3 pos(1.5f, -2, 3.25f), scale(0.7f, 1, 1.3f);
    const Quat rot = QuatFromEuler(Vec3(10, 20, 30));
    t.SetLocalPosition(pos);
    t.SetLocalScale(scale);
    t.SetLocalRotation(rot);
    Tween a = Tweens::PunchPosition(t, Vec3(0, 0, -2), 0.3f, s.vibrato, s.elasticity);
    Tween b = Tweens::PunchRotation(t, Vec3(15, 0, 5), 0.3f, s.vibrato, s.elasticity);
    Tween c = Tweens::PunchScale(t, Vec3(1.5f), 0.3f, s.vibrato, s.elasticity);
    float farthest = 0;
    // Forty steps of 1/120 s make about 0.333 s, a little more than the 0.3 s the punches last.
    for (int i = 0; i < 40; ++i) {
      world.Step(1.0f / 120);
      farthest = std::max(farthest, glm::length(t.LocalPosition() - pos));
    }
    EXPECT_FALSE(a.IsActive() || b.IsActive() || c.IsActive());
    EXPECT_EQ(t.LocalPosition(), pos);
    EXPECT_EQ(t.LocalScale(), scale);
    EXPECT_EQ(t.LocalRotation(), rot);
    EXPECT_GT(farthest, 1.0f) << "the punch went out";
    // The punch vector is 2 long, so the model may go no farther than that.
    EXPECT_LE(farthest, 2.0f + 1e-4f);
  }
}

TEST_F(PunchTest, AnchoredPunchReturnsTheMarkerToItsPlace) {
  auto& rt = static_cast<RectTransform&>(world.ActiveScene().CreateObject("Marker", nullptr, true).GetTransform());
  rt.SetAnchoredPosition(Vec2(12, 30));
  Tweens::PunchAnchored(rt, Vec2(0, 8), 0.3f, 1, 1);
  // One step of 0.1 s is a third of the punch, where vibrato 1 has its first peak. Three more
  // steps run past the end.
  world.StepFrames(1, 0.1f);
  EXPECT_GT(rt.AnchoredPosition().y, 30);
  world.StepFrames(3, 0.1f);
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(12, 30));
}

TEST_F(PunchTest, GetterSetterPunch) {
  float weight = 0.25f;
  Tweens::Punch([&] { return weight; }, [&](float w) { weight = w; }, 0.5f, 0.2f, 2, 0.5f);
  // At 0.05 s of 0.2 s the punch is at its first peak, so weight is near 0.75.
  world.StepFrames(1, 0.05f);
  EXPECT_NE(weight, 0.25f);
  world.StepFrames(4, 0.05f);
  EXPECT_EQ(weight, 0.25f);
}

}  // namespace
}  // namespace sb
